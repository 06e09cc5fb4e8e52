// The area divider's command ids (resource ids of its menus and toolbar)
// and the area pane's request codes to the view.
#pragma once

#include "platform/wintypes.h"

constexpr UINT ID_AREA_DRAW = 32771;
constexpr UINT ID_AREA_IMPORT = 32773;
constexpr UINT ID_AREA_EXPORT = 32774;
constexpr UINT ID_VIEW_AREA_INFO = 32775;
constexpr UINT ID_VIEW_FILE_DESCRIPTION = 32776;
constexpr UINT ID_VIEW_BAND_SELECT = 32777;
constexpr UINT ID_RUN_DIVIDE = 32779;
constexpr UINT ID_ZOOM_IN = 32788;
constexpr UINT ID_ZOOM_OUT = 32789;
constexpr UINT ID_ZOOM_FIT = 32790;
constexpr UINT ID_AREA_DELETE = 32793;
constexpr UINT ID_HELP_CONTENTS = 32797;
constexpr UINT ID_SHOW_COLORBAR = 32798;
constexpr UINT ID_ZOOM_100 = 32800;
constexpr UINT ID_AREA_UPDATE = 32802;
constexpr UINT ID_VIEW_NAVIGATION = 32805;
constexpr UINT ID_ZOOM_RANGE = 32806;
constexpr UINT ID_MODE_SELECTION = 32807;
constexpr UINT ID_MODE_SCROLL = 32808;
constexpr UINT ID_COLOR_SCALE = 32812;
