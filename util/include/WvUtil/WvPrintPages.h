// The one way a program prints: onto the printer, or, when the print
// dialog sent the pages to a PDF file, into that file written whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

// Paints the pages through paint (false: nothing was painted): onto the
// printer (a print preview's pictures included), or, when it prints to a
// PDF file, into a PDF of its page layout
// and resolution that becomes the whole content of that file (a staged
// file renamed when complete: a failure leaves an earlier file byte for
// byte and no half file). The file is refused when it is one of inputs or
// of the files open in the program, however spelled; the print dialog has
// asked before an existing file is replaced. Returns the empty text, or
// why nothing was printed (for a file, the system's reason).
std::string WvUtil_PrintPages(QPrinter& printer, const std::vector<std::string>& inputs,
                              const std::vector<std::string>& open,
                              const std::function<bool(QPagedPaintDevice& device)>& paint);
