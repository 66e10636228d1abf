#pragma once
// Records of the project file, one JSON object each, nested set > groups > pages > buttons and
// cue groups, plus the super buttons. Plain data: the member order here is the order in the file.
//
// A string, list or array member can be absent (`null` in the file), which differs from empty;
// so can an element of a list of records. New records hold the values below.
#include <optional>
#include <string>
#include <vector>

namespace kv {

using NullableString = std::optional<std::string>;
using NullableFloats = std::optional<std::vector<float>>;
template <class Record>
using NullableRecordList = std::optional<std::vector<std::optional<Record>>>;

struct ButtonDto {
    int Index = 0;
    NullableString FilePath = std::string();
    NullableString BackupFilePath = std::string();
    NullableString Title = std::string();
    double DurationMs = 0.0;
    float Volume = 1.0f;
    bool VolumeEnabled = true;
    NullableString ColorHex = std::string();
    bool IsLoop = false;
    bool IsSelectedForPlaylist = false;
    bool IsLocked = false;
    bool IsHighlighted = false;
    double CueStart = 0.0;
    double CueEnd = 0.0;
    NullableString Hotkey = std::string();
    bool IsPlaceMarker = false;
    bool CustomTrim = false;
    double FadeIn = 0.0;
    double FadeOut = 0.0;
    bool EqEnabled = false;
    NullableFloats EqGains = std::vector<float>(10, 0.0f);
    bool ReverbEnabled = false;
    float ReverbValue = 0.0f;
    bool TempoEnabled = false;
    float TempoValue = 0.0f;
    bool PitchEnabled = false;
    float PitchValue = 0.0f;
    bool DuckEnabled = true;
    float DuckValue = 0.15f;

    friend bool operator==(const ButtonDto&, const ButtonDto&) = default;
};

struct CueGroupDto {
    NullableString Title = std::string();
    NullableString Note = std::string();
    bool IsCollapsed = false;

    friend bool operator==(const CueGroupDto&, const CueGroupDto&) = default;
};

struct PageDto {
    NullableString Name = std::string();
    NullableRecordList<ButtonDto> Buttons = std::vector<std::optional<ButtonDto>>();
    NullableRecordList<CueGroupDto> GroupsMetadata = std::vector<std::optional<CueGroupDto>>();

    friend bool operator==(const PageDto&, const PageDto&) = default;
};

struct GroupDto {
    // One UTF-16 code unit, "A" to "J" in a show; 0 in a new record.
    char16_t Letter = 0;
    NullableString IconName = std::string();
    NullableRecordList<PageDto> Pages = std::vector<std::optional<PageDto>>();

    friend bool operator==(const GroupDto&, const GroupDto&) = default;
};

struct SetDto {
    NullableString Name = std::string();
    NullableRecordList<GroupDto> Groups = std::vector<std::optional<GroupDto>>();
    NullableRecordList<ButtonDto> SuperButtons = std::vector<std::optional<ButtonDto>>();

    friend bool operator==(const SetDto&, const SetDto&) = default;
};

} // namespace kv
