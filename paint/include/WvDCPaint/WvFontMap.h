// Face names of the drawing code ("tahoma", "Arial", "MS Shell Dlg") mapped
// to the family of an installed font through fontconfig's own substitution
// (aliases, then the closest match). Never fails: without any match the
// default family comes back. Thread-safe; each face is looked up once.
#pragma once

#include <QString>

QString WvFontFamily(const char* face);
