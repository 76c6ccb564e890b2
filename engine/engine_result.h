/*
 * Builds signed 32-bit result codes at compile time, in which the sign alone tells success from
 * failure. General failures are written out as whole values, while device failures are composed by
 * DeviceError from a fixed upper half and a small number. ResultSucceeded looks at the sign, so it
 * needs no list of the codes.
 */
#pragma once
#include <cstdint>

// Result codes of the engine's device work. They keep the numeric values of
// the classic graphics interface, so a result can be logged and compared as
// the game always did; `EngineErrorFromResult` (engine_dx9.h) turns one into
// the engine's small error number.

using EngineResult = int32_t;

namespace engine_result_detail {
// The top bit of 0x88760000 makes the result negative, hence a failure. A code must fit in the
// lower 16 bits, or it would disturb the upper half: 2152 is 0x868 and gives 0x88760868.
constexpr EngineResult DeviceError(uint32_t code) {
  return static_cast<EngineResult>(0x88760000u | code);
}
}  // namespace engine_result_detail

constexpr EngineResult RESULT_OK = 0;
// Positive but not zero: ResultSucceeded accepts it, whereas a comparison with RESULT_OK does not.
constexpr EngineResult RESULT_NO_AUTOGEN = 0x0876086F;  // a success
// The literal does not fit a signed 32-bit integer, so it is written unsigned and cast, which
// keeps its bits and makes it negative.
constexpr EngineResult RESULT_FAIL = static_cast<EngineResult>(0x80004005u);
constexpr EngineResult RESULT_INVALID_ARG = static_cast<EngineResult>(0x80070057u);
constexpr EngineResult RESULT_OUT_OF_MEMORY = static_cast<EngineResult>(0x8007000Eu);

constexpr EngineResult RESULT_WRONG_TEXTURE_FORMAT = engine_result_detail::DeviceError(2072);
constexpr EngineResult RESULT_UNSUPPORTED_COLOUR_OPERATION = engine_result_detail::DeviceError(2073);
constexpr EngineResult RESULT_UNSUPPORTED_COLOUR_ARG = engine_result_detail::DeviceError(2074);
constexpr EngineResult RESULT_UNSUPPORTED_ALPHA_OPERATION = engine_result_detail::DeviceError(2075);
constexpr EngineResult RESULT_UNSUPPORTED_ALPHA_ARG = engine_result_detail::DeviceError(2076);
constexpr EngineResult RESULT_TOO_MANY_OPERATIONS = engine_result_detail::DeviceError(2077);
constexpr EngineResult RESULT_CONFLICTING_TEXTURE_FILTER = engine_result_detail::DeviceError(2078);
constexpr EngineResult RESULT_UNSUPPORTED_FACTOR_VALUE = engine_result_detail::DeviceError(2079);
constexpr EngineResult RESULT_CONFLICTING_RENDER_STATE = engine_result_detail::DeviceError(2081);
constexpr EngineResult RESULT_UNSUPPORTED_TEXTURE_FILTER = engine_result_detail::DeviceError(2082);
constexpr EngineResult RESULT_CONFLICTING_TEXTURE_PALETTE = engine_result_detail::DeviceError(2086);
constexpr EngineResult RESULT_DRIVER_INTERNAL_ERROR = engine_result_detail::DeviceError(2087);
constexpr EngineResult RESULT_NOT_FOUND = engine_result_detail::DeviceError(2150);
constexpr EngineResult RESULT_MORE_DATA = engine_result_detail::DeviceError(2151);
constexpr EngineResult RESULT_DEVICE_LOST = engine_result_detail::DeviceError(2152);
constexpr EngineResult RESULT_DEVICE_NOT_RESET = engine_result_detail::DeviceError(2153);
constexpr EngineResult RESULT_NOT_AVAILABLE = engine_result_detail::DeviceError(2154);
constexpr EngineResult RESULT_OUT_OF_VIDEO_MEMORY = engine_result_detail::DeviceError(380);
constexpr EngineResult RESULT_INVALID_DEVICE = engine_result_detail::DeviceError(2155);
constexpr EngineResult RESULT_INVALID_CALL = engine_result_detail::DeviceError(2156);

constexpr bool ResultSucceeded(EngineResult result) { return result >= 0; }
