// What an image window asks of the main window it lives in: the options,
// the opened files, the colour tables, whether the picked point is drawn
// and the colour stretch of a three-band image. The main frame implements
// it and gives it to every image window it makes.
#pragma once

class CChildView;
class WvDataParmColorTable;
class WvUIDataHeaderManager;
class WvUITALVOption;

class CChildViewHost {
public:
    virtual WvUITALVOption* GetOption() const = 0;
    virtual WvUIDataHeaderManager* GetDataHeaderManager() const = 0;
    virtual WvDataParmColorTable* GetColorTables() const = 0;
    // The point-information pane's "Draw point" box.
    virtual bool IsDrawPoint() const = 0;
    // The view reloads after a change.
    virtual void OnColorScale3BandView(CChildView* view) = 0;

protected:
    ~CChildViewHost() = default;
};
