// One water-current vector: its geographic end points, speed, bearing and
// match quality, and the pixels of its end points on the image it is shown on.
#pragma once

#include "platform/afx.h"

class WvDataWCV {
public:
    WvDataWCV() = default;

    void SetOrigin(float lon, float lat);
    void SetTarget(float lon, float lat);
    // A null pointer is skipped.
    void GetOriginLonLat(float* lon, float* lat) const;
    void GetTargetLonLat(float* lon, float* lat) const;

    void SetOriginLongitude(float lon) { m_fOriginLon = lon; }
    void SetOriginLatitude(float lat) { m_fOriginLat = lat; }
    void SetTargetLongitude(float lon) { m_fTargetLon = lon; }
    void SetTargetLatitude(float lat) { m_fTargetLat = lat; }
    float GetOriginLongitude() const { return m_fOriginLon; }
    float GetOriginLatitude() const { return m_fOriginLat; }
    float GetTargetLongitude() const { return m_fTargetLon; }
    float GetTargetLatitude() const { return m_fTargetLat; }

    void SetVelocity(float velocity) { m_fVelocity = velocity; }
    float GetVelocity() const { return m_fVelocity; }
    void SetAzimuth(float azimuth) { m_fAzimuth = azimuth; }
    float GetAzimuth() const { return m_fAzimuth; }
    void SetCorrelation(float correlation) { m_fCorrelation = correlation; }
    float GetCorrelation() const { return m_fCorrelation; }

    void SetOriginPos(CPoint pos) { m_ptOrigin = pos; }
    CPoint GetOriginPos() const { return m_ptOrigin; }
    void SetTargetPos(CPoint pos) { m_ptTarget = pos; }
    CPoint GetTargetPos() const { return m_ptTarget; }

    // Great-circle speed (m/s over `hours`) and initial bearing (degrees
    // clockwise from north, 0 .. 360) from the origin to the target.
    void CalculateVector(float hours);

private:
    float m_fOriginLon = -1.0f;
    float m_fOriginLat = -1.0f;
    float m_fTargetLon = -1.0f;
    float m_fTargetLat = -1.0f;
    float m_fAzimuth = -1.0f;
    float m_fVelocity = -1.0f;
    float m_fCorrelation = 0.0f;
    CPoint m_ptOrigin;
    CPoint m_ptTarget;
};
