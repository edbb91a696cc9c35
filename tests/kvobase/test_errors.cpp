/*
 * Checks the error classes: the static asserts fix the hierarchy under Exception, and the tests
 * check the text that ComponentMessage and the component constructors build.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "kvobase/errors.h"
#include "platform/classes.h"

namespace kvo {
namespace {

static_assert(std::is_base_of_v<Exception, EKVOError>);
static_assert(std::is_base_of_v<EKVOError, EKVOColArrayError>);
static_assert(std::is_base_of_v<EKVOError, EKVOStringlError>);
static_assert(std::is_base_of_v<EKVOError, EKVODStructError>);
static_assert(std::is_base_of_v<EKVOError, EKVOFileSysError>);
static_assert(std::is_base_of_v<EKVOError, EKVOCpuIdError>);

TEST(Errors, ComponentMessageNamesTheComponent) {
  TComponent c;
  c.SetName(u"FeatMat1");
  EXPECT_EQ(ComponentMessage(&c, u"not enough memory on heap"),
            u"Component \"FeatMat1\": not enough memory on heap");
  TComponent unnamed;
  // An unnamed component keeps the empty quotes, while a null component gives the text alone with
  // no prefix.
  EXPECT_EQ(ComponentMessage(&unnamed, u"x"), u"Component \"\": x");
  EXPECT_EQ(ComponentMessage(nullptr, u"no component"), u"no component");
}

// A component error of every class of the family carries the component's
// name, is caught as EKVOError and as std::exception with the UTF-8 text.
template <class E>
void ExpectComponentError(const TComponent& c) {
  try {
    throw E(&c, u"feature is not a floating point number");
  } catch (const EKVOError& e) {
    // Message() is UTF-16, while what() returns UTF-8, in which the single non-ASCII character of
    // the name becomes two bytes.
    EXPECT_EQ(e.Message(), u"Component \"M\xE4t\": feature is not a floating point number");
    EXPECT_STREQ(e.what(), "Component \"M\xC3\xA4t\": feature is not a floating point number");
    // The dynamic_cast shows that the thrown object keeps its own class E when it is caught
    // through the EKVOError base.
    EXPECT_NE(dynamic_cast<const E*>(&e), nullptr);
  }
}

TEST(Errors, EveryClassBuildsComponentMessages) {
  TComponent c;
  c.SetName(u"M\xE4t");
  ExpectComponentError<EKVOError>(c);
  ExpectComponentError<EKVOColArrayError>(c);
  ExpectComponentError<EKVOStringlError>(c);
  ExpectComponentError<EKVODStructError>(c);
  ExpectComponentError<EKVOFileSysError>(c);
  ExpectComponentError<EKVOCpuIdError>(c);
}

TEST(Errors, FreeFunctionErrorsCarryTheTextAlone) {
  try {
    // Built without a component, the error's message is just the given text.
    throw EKVOFileSysError(u"path too long");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"path too long");
  }
}

}  // namespace
}  // namespace kvo
