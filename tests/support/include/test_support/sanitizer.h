// Whether the test program is built with AddressSanitizer, whose shadow memory does not fit under
// an address-space limit: tests that set one are skipped there.
#pragma once

namespace test_support {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif
#else
constexpr bool under_address_sanitizer = false;
#endif
// Why a test that sets an address-space limit is skipped there.
inline constexpr const char* address_limit_skip_reason =
    "the sanitizer's shadow memory does not fit under an address-space limit";

}  // namespace test_support
