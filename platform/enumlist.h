// List macros for enumerations that have a table of names or values.
//
// Such an enumeration is written once as a list macro KVO_ENUM_<Type>(X),
// which expands X(id, ...) for each enumerator in declared order (the
// further arguments, if any, are values that belong to that enumerator).
// The enumeration and each of its tables expand the same list, so they
// cannot drift apart: a table has exactly one entry per enumerator, in
// enumerator order, and an enumeration name table holds the identifiers as
// spelled.
//   #define KVO_ENUM_TSide(X) X(sdLeft) X(sdRight)
//   enum TSide : uint8_t { KVO_ENUM_TSide(KVO_ENUMERATOR) };
//   inline constexpr std::u16string_view xmlSide[] = {KVO_ENUM_TSide(KVO_ENUMERATOR_NAME)};
#pragma once

// One enumerator of a list.
#define KVO_ENUMERATOR(id, ...) id,
// The identifier of one enumerator as UTF-16 text.
#define KVO_ENUMERATOR_NAME(id, ...) u"" #id,
