// What a grid window asks of the list of windows per item (the tree of
// opened files keeps it): whether another window shows its values, and
// that it goes. Given to the view when it is made.
#pragma once

class CWvDataGenView;
class WvHdfItem;

class CWvDataGenViewHost {
public:
    // A window showing item, other than except; null when there is none.
    virtual CWvDataGenView* FindItemFrame(const WvHdfItem* item, const CWvDataGenView* except) const = 0;
    virtual void SetItemBold(const WvHdfItem* item, bool bold) = 0;
    virtual void RemoveChildFrame(CWvDataGenView* frame) = 0;

protected:
    ~CWvDataGenViewHost() = default;
};
