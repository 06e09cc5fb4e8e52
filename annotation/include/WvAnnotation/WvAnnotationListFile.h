// Annotation-list INI files: the checked annotations of a manager written
// as one list record, and a list file's annotations read back in file
// order. An import never writes: a missing file is a failure like a damaged
// one, and a failed read adds nothing.
#pragma once

#include "platform/cstring.h"

#include <memory>
#include <vector>

class WvParmAnnotation;

namespace WvAnnotationListFile {

// 1 when the file holds the annotations in order, with the file's name
// without extension as title and description, version 1 and author
// "TALV"; 0 with the file as it was.
int Export(const std::vector<const WvParmAnnotation*>& annotations, const CString& path);
// 1 and every annotation of the file appended in file order; 0 and nothing
// appended.
int Import(const CString& path, std::vector<std::unique_ptr<WvParmAnnotation>>& into);

}  // namespace WvAnnotationListFile
