#pragma once
// The value converters of the views: pure functions from view-model values to what a binding shows.
// UI thread. Every input that can change is an argument (the interface language, the theme variant), so
// a binding that passes it re-evaluates when it changes. None of them fails: an unexpected input gives
// the documented fallback.
#include "viewmodels/grid/PlayheadWeights.h"
#include "viewmodels/themes/ThemeService.h"
#include "viewmodels/themes/ThemeValue.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <Qt>

namespace kv {

class LocalizationService;

// Whether a binding gave a value at all (not undefined, not null).
bool IsConverterValuePresent(const QVariant& value);
// The text form of a value: texts as they stand, "True"/"False", whole numbers in decimal, other numbers
// in their shortest form with the culture's decimal separator.
QString ConverterText(const QVariant& value);

// True when both are present and their text forms are equal, ordinal and case-sensitive.
bool EqualsConverter(const QVariant& value, const QVariant& parameter);

// A single-precision number times 100 (in single precision); any other input, a double included, gives 0.
double FloatToPercentageConverter(const QVariant& value);

// Path data of the icon named by the value when it is text, else by the parameter when that is text;
// empty when there is no name or the icon table lacks it.
QString IconNameToGeometryConverter(const QVariant& value, const QVariant& parameter);

// --- level segments ---

// A level as the segment converters read it: single precision kept, a double narrowed, anything else 0.
float SegmentLevel(const QVariant& value);

// Segment i of n, from the parameter "i,n" or "i". Parts read as whole numbers in the interface
// culture; a part that does not read gives 0; no text: segment 0 of the default count.
struct SegmentSlot {
    int Index = 0;
    int Count = 0;
    bool operator==(const SegmentSlot&) const = default;
};
SegmentSlot ParseSegmentParameter(const QVariant& parameter, int defaultCount);

inline constexpr int kPeakSegmentDefaultCount = 8;
inline constexpr int kColorSegmentDefaultCount = 20;

// Whether segment i holds the level: i/n <= level < (i+1)/n, the last segment including its top; nothing
// is lit at or below 0.01. Single precision. A count of 0 lights nothing.
bool LevelPeakSegmentConverter(float level, SegmentSlot slot);
bool LevelPeakSegmentConverter(const QVariant& value, const QVariant& parameter);

// The nine shared brushes of the level segments.
enum class SegmentBrush { GreenLit, YellowLit, RedLit, GreenDimDark, YellowDimDark, RedDimDark, GreenDimLight, YellowDimLight, RedDimLight };
// Lit segments: horizontal gradients; dim segments: opaque colours. Built once, never changed.
const ThemeValue& SegmentBrushValue(SegmentBrush brush);

// Zone by t = i/n: red from 0.8, yellow from 0.6, else green; lit when level > t, else the zone's dim
// brush of the requested theme variant (light for Light, dark otherwise). Single precision.
SegmentBrush LevelSegmentColorConverter(float level, SegmentSlot slot, ThemeVariant variant);
SegmentBrush LevelSegmentColorConverter(const QVariant& value, const QVariant& parameter, ThemeVariant variant);

// --- bars and waveform ---

// A level or progress as a double: single and double precision numbers, anything else 0.
double ConverterNumber(const QVariant& value);

// Star rows of a level bar: max(1 - level, 0.001) above, max(level, 0.001) below, level clamped to 0..1.
struct StarRows {
    double Top = 1;
    double Bottom = 0.001;
    bool operator==(const StarRows&) const = default;
};
StarRows LevelToRowDefinitionsConverter(double level);
// Star columns (played, unplayed) of the waveform: the one playhead weight rule.
PlayheadWeights PlayProgressToColumnDefinitionsConverter(double progress);

// --- texts ---

// [page name, language]: "Page <n>" (or "页面 <n>" for "zh-CN") for a name "page <whole number>" in any
// letter case, the number without leading zeros; any other name unchanged; no values "".
QString LocalizedPageNameConverter(const QVariantList& values);

// The status line in Chinese when the language is "zh-CN"; else, and for a value that is not text, unchanged.
QVariant NowPlayingDisplayConverter(const QVariant& value, const QString& language);
// "NOW PLAYING", "CUED" or "SCHEDULED" by the status line's prefix, or the Chinese words.
QString NowPlayingHeaderConverter(const QVariant& value, const QString& language);
// The status line's title without its prefix; "None" (or "无") for none or a value that is not text.
QString NowPlayingTitleConverter(const QVariant& value, const QString& language);

// [key, ...]: the key's text in the service's current language (the key itself when unknown); no values "".
// Bindings pass the language as a further value so that a switch translates again.
QString TranslationConverter(const LocalizationService& localization, const QVariantList& values);

// --- switches ---

// #FFEA580C for true, #FF3F3F46 for false or anything else.
quint32 MonitorModeColorConverter(const QVariant& value);
// The hand while sort mode is on, else the arrow.
Qt::CursorShape SortModeCursorConverter(const QVariant& value);

} // namespace kv
