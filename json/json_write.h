#pragma once
// Writing the document's values out: JSON text and the JavaScript text form. Both work in
// UTF-8, without recursion, however deep the value.

#include <string>

#include "json/json_value.h"

namespace jsontree {

// The ECMAScript Number-to-String form: shortest digits that read back as the same
// double, exponent form from 1e21 upward and below 1e-6, NaN, Infinity, -0 as 0.
void AppendNumberText(std::string& out, double d);

// Compact JSON of the value as the document's serialiser writes it. Returns false, writing
// nothing, for undefined, which has no JSON text.
bool AppendJson(std::string& out, const Value& v);

// The value's toString() form: arrays joined by "," with null and undefined elements
// empty, objects as "[object Object]". Null and undefined write nothing.
void AppendTextForm(std::string& out, const Value& v);

}  // namespace jsontree
