// The process-wide records and injections behind plotcfg::control (internal to the library).
#pragma once
#include "plotcfg/control.h"
#include "win/types.h"

void plotcfg_record_lookup(const char16_t* kind, const WCHAR* key);
class TV_Custom_Data;
void plotcfg_record_item_write(const WCHAR* key, const TV_Custom_Data* value);
void plotcfg_record_io(const char16_t* call, long value) noexcept;
// True once for each fail_next_open.
bool plotcfg_take_open_failure();
// How many of length bytes the stream may still write (and counts them as written).
long plotcfg_take_write_allowance(long length);
void plotcfg_spool(const void* data, long length);
// The spool file the host named; empty: the spool is memory.
const std::u16string& plotcfg_spool_file();
// Keeps the first failed open or write of an output stream (file empty: the memory spool).
void plotcfg_note_output_failure(const std::u16string& file, int error) noexcept;
