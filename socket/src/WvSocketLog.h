// The socket library's daily-log lines, tagged "WvSocket(<pid>)::".
#pragma once

void WvSocketLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
