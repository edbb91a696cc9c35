// KVO_API: the mark of the library's public interface.
//
// The modules are compiled with hidden visibility, so libkvo.so exports only
// what carries this mark: each class and each non-inline free function of a
// public header, and each public variable that is not inline constexpr (the
// library and the program must share one object). A class so marked exports
// its members, virtual table and type information, which also lets
// exceptions thrown in the library be caught by type in the program.
// Internal headers (<module>/internal/) never use it.
#pragma once

#define KVO_API __attribute__((visibility("default")))
