#pragma once
// JsonDocument: one JSON value, read and changed by JavaScript member paths such as
// "['aweme_detail'].author['sec_uid']".
//
// The value behaves as the same value would in JavaScript: every number is a double,
// object members keep the order they were created in, texts handed out are GBK with "?"
// for characters GBK lacks. Text from the network is parsed as JSON, never run as script.
//
// A document is a handle: Copy() gives a second handle on the same value, so an edit
// through one is seen through the other, until one of them parses new text, which gives
// that handle a value of its own. A handle ended with Destroy() (or moved from) has no
// value: every query answers the empty text, 0 or false, and Parse does not revive it.
//
// Paths: "['name']", ".name" and "[index]" chained, relative to the root ("author.name",
// "['aweme_list'][0]") or starting with the root name "da" ("da.author"). The empty path
// is the whole document. Other syntax is refused and behaves as an unreachable path.
// Unreachable means an earlier accessor met a missing member or null.
//
// Not thread-safe: one thread at a time per document (and its copies).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_types.h"

// What a failed Parse reports, when the caller asks for it.
struct ScriptError {
  int32_t Number = 0;  // 0 when there was no error
  std::string Source;
  std::string Description;
  std::string HelpFile;
  int32_t HelpContext = 0;
  std::string Text;
  int32_t Line = 0;    // from 1
  int32_t Column = 0;  // from 1, in characters
};

// There is no script engine behind a document; GetEngine answers an empty handle.
struct ScriptEngine;

class JsonDocument {
 public:
  // Type codes of TypeOf. There is no 3.
  static constexpr int32_t kTypeMissing = 0;  // undefined or null
  static constexpr int32_t kTypeBoolean = 1;
  static constexpr int32_t kTypeNumber = 2;
  static constexpr int32_t kTypeObject = 4;
  static constexpr int32_t kTypeArray = 5;
  static constexpr int32_t kTypeString = 6;
  static constexpr int32_t kTypeUnreachable = -1;

  // Error number a failed Parse reports.
  static constexpr int32_t kSyntaxError = 1002;

  // Root name "da"; the document is an empty object.
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&& other) noexcept;
  JsonDocument& operator=(JsonDocument&& other) noexcept;
  JsonDocument(const JsonDocument&) = delete;
  JsonDocument& operator=(const JsonDocument&) = delete;

  // Ends this handle; the value goes when its last handle ends.
  void Destroy();
  // A second handle on the same value.
  JsonDocument Copy() const;
  // Gives this handle a fresh empty object of its own.
  void StartEngine();

  // Replaces the value by the JSON text (GBK). True when the document then holds something
  // other than null or undefined. A text that is not JSON leaves null (and fills `error`
  // when given); the empty text leaves undefined (null with noEval). A top-level string is
  // held as the string.
  bool Parse(std::string_view text, bool noEval = false, ScriptError* error = nullptr);
  // Replaces the value by an empty object, for every handle.
  bool Clear();
  // The whole document as compact JSON; "null" after a failed parse, "" when undefined.
  Text ToJson() const;

  // Editing operations answer true when they stored what they were given, false when the
  // path cannot be followed, the value is not JSON or nothing could be stored there.
  //
  // Plain form stores `value` as a string exactly (a backslash in it is written to JSON
  // single, so a stored escape such as \u0041 reaches the JSON output as it is). Code form:
  // `value` is JSON text ("" counts as {}); on an object it is merged in, anywhere else it
  // replaces. A merge that meets a null member where the value has members stops there,
  // keeping what it merged so far, and answers false.
  bool SetValue(std::string_view path, std::string_view value, bool isCode = false);
  // Stores the value of the JSON text `code`; the empty code stores undefined.
  bool SetCode(std::string_view path, std::string_view code);
  // Makes `path` absolute ("da", "da[...]" or "da." + path) unless it already starts with
  // the root name and designates a value. True when it designates a value other than null.
  bool ResolvePath(Text& path) const;
  bool Exists(std::string_view path) const;
  int32_t TypeOf(std::string_view path) const;
  // The text form (string as is, number as JavaScript writes it, array joined by ",",
  // object "[object Object]", null and missing ""), or with asJson the JSON text.
  Text GetText(std::string_view path = {}, bool asJson = false) const;
  // The member names of the object at the path, in order; 0 and none for anything else.
  int32_t GetMemberNames(std::vector<Text>& names, std::string_view path = {}) const;
  // The length of the array at the path; 0 for anything else.
  int32_t GetCount(std::string_view path = {}) const;
  // A new, independent document read back from the JSON text of the value at the path.
  JsonDocument GetDocument(std::string_view path = {}) const;
  // Makes the path an array unless it is one, then appends (or, atFront, prepends) the
  // value: a string in the plain form, stored exactly; parsed JSON in the code form.
  bool AddElement(std::string_view value, std::string_view path = {}, bool isCode = false,
                  bool atFront = false);
  JsonDocument GetElementDocument(int32_t index, std::string_view path = {}) const;
  Text GetElementText(int32_t index, std::string_view path = {}, bool asJson = false) const;
  // Sets element `index` of an array (gaps become undefined) or member "index" of an object.
  bool SetElement(int32_t index, std::string_view path, std::string_view value,
                  bool isCode = false);
  // Takes element `index` out of an array; a negative index counts from the end.
  bool RemoveElement(int32_t index, std::string_view path = {});
  // Deletes a member (true also when there was none); an array element becomes undefined.
  // The root cannot be removed.
  bool Remove(std::string_view path);
  bool SetNumber(std::string_view path, double number);
  // A number as it is, a boolean as 1 or 0, a string holding a decimal number as that
  // number; anything else 0.
  double GetNumber(std::string_view path = {}) const;
  Text GetJson(std::string_view path = {}) const;
  std::shared_ptr<ScriptEngine> GetEngine() const;
  // The strings, numbers and booleans among the members of the value at the path, in
  // member order; with `recursive` nested objects and arrays give theirs at their place.
  // The values are joined and split at "[2020年7月20日20时0分0秒]": a value holding that
  // text comes back in pieces, and an empty last value is lost.
  int32_t GetAllValues(std::vector<Text>& values, std::string_view path = {},
                       bool recursive = false) const;

 private:
  struct State;
  explicit JsonDocument(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
  Text rootName_ = "da";
};
