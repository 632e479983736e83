#pragma once
// The GBK (code page 936) character table, built once per process.
//
// It is the glibc CP936 mapping plus the user-defined areas (AAA1-AFFE, F8A1-FEFE,
// A140-A7A0) and the other GBK codes that the Windows code page sends to the private use
// area. glibc's GBK refuses those; its GB18030 holds the same private-use mappings, so
// they are taken from there. The table is read-only once built and safe on any thread.

#include <cstdint>

struct GbkTable {
  // Unicode (BMP) of the double-byte character lead * 256 + trail; 0 when unassigned.
  uint16_t toUnicode[0x10000];
  // GBK code of a BMP character: a double-byte code (0x8140 and up), 0x80 for the euro
  // sign, 0 when GBK lacks the character. ASCII is not held here: it maps to itself.
  uint16_t fromUnicode[0x10000];
};

const GbkTable& TheGbkTable();

inline bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
