// HDF5 and HDF-EOS5 open files here alone, and only files the caller
// holds: a file opened once through platform::InputFile, which the library
// reaches by the name of that descriptor, so it parses the very file that
// was checked whatever its path names by then (a pipe put in its place
// never makes it wait); or a staged temporary (platform::StagedFile) that a
// writer fills before it takes its target's place.
#pragma once

#include <platform/inputfile.h>

#include <hdf5.h>

#include <string>

namespace hdfeos {

// HDF5's opens live in Hdf5Door.cpp (the product checker links HDF5
// alone), HDF-EOS5's in He5Door.cpp.
//
// No name written inside a file is followed: the product family writes no
// external link, external raw storage or virtual field, so every open here
// refuses a file holding one, and HDF5's traversal of an external link
// fails in a process once it opened a file here.

// HDF5 follows an external link by the name written in the file, whichever
// library of the process asks (HDF-EOS5 and netCDF too): its class is
// replaced, once a process, by one whose traversal fails. Every open here
// does so first.
void DenyExternalLinks();

// "<where> reads its data from another file".
std::string OtherFileText(const std::string& where);

// "<where> cannot be read".
std::string UnreadText(const std::string& where);

// True, with why in refusal when given, when a link of the open file leads
// to another file or a field's values are read from one (OtherFileText), or
// when its links and fields cannot all be read, so that one may (UnreadText
// of a field that does not open).
bool NamesOtherFile(hid_t file, std::string* refusal = nullptr);

// Whether the file was opened with InputFile::ForUpdate.
bool HeldForUpdate(const platform::InputFile& file);

// Whether the held file is one HDF5 opens.
bool HeldIsHdf5(const platform::InputFile& file);

// HDF5's id of the held file: for update when it was opened with
// InputFile::ForUpdate, else read-only (through HDF5's stdio driver, which
// reads the held file also after its name was taken by another); -1 when
// HDF5 refuses it, or when it names another file (why in refusal, when
// given). access is copied, never changed.
hid_t OpenHeld(const platform::InputFile& file, hid_t access = H5P_DEFAULT, std::string* refusal = nullptr);

// HDF-EOS5's id of the held file, opened with InputFile::ForUpdate, for
// adding fields; -1 when it refuses it (also when the file's name was
// taken by another since: HDF-EOS5 opens with HDF5's default driver) or
// it names another file (why in refusal, when given).
hid_t He5OpenHeld(const platform::InputFile& file, std::string* refusal = nullptr);

// A new HDF-EOS5 file made at temporary, the writer's own staged file
// (StagedFile::TempPath()), never a file another has.
hid_t He5CreateStaged(const std::string& temporary);

// HDF5's id of a staged temporary for update; -1 when it refuses it or it
// names another file.
hid_t OpenStaged(const std::string& temporary);

// A write HDF5 could not complete (a full disk, a size limit). A close that
// failed may have freed the file and kept its id, which must never be
// closed again: the files still open at exit are then left as they are
// (the data-set library closes them otherwise).
void NoteFailedWrite();
bool AWriteFailed();
// H5Fclose of a file written to, as an H5Handle closer: a failure is noted,
// and an id HDF5 keeps on the freed file counted among the lost ones.
herr_t CloseWritten(hid_t file);
// Ids of failed closes that HDF5 keeps: no one's to close.
int LostFileIds();

// A new HDF5 file kept in memory alone: access must set the core driver
// without a backing store.
hid_t CreateInMemory(hid_t access);

}  // namespace hdfeos
