// The database library's trace line in the daily log: "WvDB(<pid>)::<text>".
// Never given a password.
#pragma once

void WvDBLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
