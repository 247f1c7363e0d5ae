// Text and file-name functions on code page 437 byte strings.
//
// Every argument is a ShortString (a String255 parameter takes any capacity);
// results are String255 unless a smaller capacity is part of the function, and
// the caller's variable cuts them to its own capacity on assignment.
// Upper-casing is the plain ASCII rule everywhere: a..z become A..Z, every
// other byte stays.
#pragma once

#include <cstdint>

#include "platform/shortstring.h"

// Deletes length(oldText) characters of s at pos and inserts newText there;
// the result is cut to `capacity` (and to the capacity of s).
String255 ReplacedAt(const String255& s, const String255& oldText, const String255& newText, int pos);
template <int N>
void ReplaceAt(ShortString<N>& s, int capacity, const String255& oldText, const String255& newText, int pos) {
    String255 r = ReplacedAt(s, oldText, newText, pos);
    if (r.Length() > capacity) r.SetLength(capacity);
    s = r;
}

// Up to count characters of s from the 1-based pos (Copy).
String255 SubString(const String255& s, int pos, int count);

String255 TrimLeft(const String255& s);   // an all-blank s keeps one blank
String255 TrimRight(const String255& s);
String255 Trim(const String255& s);
String255 RemoveChar(const String255& s, uint8_t c);
String255 PadLeft(const String255& s, uint8_t c, int width);
String255 PadRight(const String255& s, uint8_t c, int width);
String255 PadCenter(const String255& s, uint8_t c, int width);

// Non-overlapping occurrences of sub in s, searched from the left; 0 for an
// empty sub. NthOccurrence gives the 1-based position of the n-th one, 0 when
// there are fewer.
int CountOccurrences(const String255& sub, const String255& s);
int NthOccurrence(const String255& sub, const String255& s, int n);

String255 UpperCase(const String255& s);
uint8_t UpCaseChar(uint8_t c);
String255 Replicate(uint8_t c, int n);

// A comma before every group of three characters from the right (up to three
// commas: strings of up to 12 characters; longer ones get the first three).
String255 WithThousands(const String255& s);
String255 IntToStr(int32_t value, int width = 0);

// Decimal conversion as the run time's Val does it: an optional sign and at
// least one digit, nothing else. Returns 0 and stores the value, or the
// 1-based position of the first character that is not part of a number
// (length + 1 when the text ends too early); an overflow of 32 bits counts as
// an invalid character at the digit that overflows.
int ParseInt32(const String255& s, int32_t& value);
int32_t StrToInt(const String255& s);  // -1 when s is not a valid number

String255 StripTrailingBackslash(const String255& path);
String255 AddTrailingBackslash(const String255& path);
// Everything up to and including the last backslash or colon.
ShortString<67> DirPart(const String255& path);
// The name after DirPart without its extension (the last dot and what follows).
ShortString<8> NamePart(const String255& path);
// The name after DirPart, extension and dot included.
ShortString<12> NameExtPart(const String255& path);

bool IsValidFileNameChar(uint8_t c);
// An 8.3 name or pattern ('?' anywhere, '*' at the end of a part). A star at
// the end of the name part without a dot after it ("AB*") is accepted: the
// name part may end with its star like any other name part.
bool IsValidFileName(const String255& name);
// Drive, optional root backslash, directory names of 1..8 characters.
bool IsValidPath(const String255& path);
bool IsValidFilePath(const String255& path);
String255 ShortenPath(const String255& path, int width);
