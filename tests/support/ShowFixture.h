/*
 * Builds project data for tests without touching the disk; the audio paths are only text. Values
 * are derived from the indexes passed in, so the same arguments give an equal show, and a button
 * that ends up in the wrong place can be told by its contents. fullShow fills the whole tree
 * through fullButton, while onePageShow wraps buttons the test made itself.
 */
#pragma once
// A show built in memory with every member of every record set to a value other than its default.
#include "core/projectfile/Dtos.h"

#include <string>
#include <utility>
#include <vector>

namespace kvtest {

inline kv::ButtonDto fullButton(int index, const std::string& place)
{
    kv::ButtonDto b;
    // The index shifts several values a little, so neighbouring buttons differ: button 100 gets a
    // volume of about 0.75 and a cue start of 101.25.
    const float f = static_cast<float>(index);
    b.Index = index;
    b.FilePath = "/home/operator/Audio/" + place + "/cue " + std::to_string(index) + ".wav";
    b.BackupFilePath = "AudioBackup/" + place + "/cue " + std::to_string(index) + ".wav";
    // Quotes, an ampersand and Chinese characters put a writer's escaping and text encoding to
    // work.
    b.Title = "Cue " + std::to_string(index) + " \"Intro\" & 开场";
    b.DurationMs = 83500.25 + index;
    b.Volume = 0.85f - f * 0.001f;
    b.VolumeEnabled = index % 2 == 0;
    b.ColorHex = "#B91C1C";
    b.IsLoop = true;
    b.IsSelectedForPlaylist = true;
    b.IsLocked = true;
    b.IsHighlighted = true;
    b.CueStart = 1.25 + index;
    b.CueEnd = 61.5 + index;
    // Stays within F1 to F12: index 11 gives F12, 12 gives F1 again and 103 gives F8.
    b.Hotkey = "Ctrl+Shift+F" + std::to_string(index % 12 + 1);
    b.IsPlaceMarker = index % 5 == 0;
    b.CustomTrim = true;
    b.FadeIn = 0.5;
    b.FadeOut = 2.75;
    b.EqEnabled = true;
    b.EqGains = std::vector<float>{-12.0f, -6.5f, -3.0f, -1.5f, 0.25f, 1.0f, 2.5f, 3.0f, 6.0f, 12.0f};
    b.ReverbEnabled = true;
    b.ReverbValue = 0.35f;
    b.TempoEnabled = true;
    b.TempoValue = -12.5f;
    b.PitchEnabled = true;
    b.PitchValue = 3.0f;
    b.DuckEnabled = false;
    b.DuckValue = 0.4f;
    return b;
}

// `groups` lettered groups of `pages` pages of `buttons` buttons, two cue groups per page, and
// the four super buttons.
inline kv::SetDto fullShow(int groups, int pages, int buttons)
{
    kv::SetDto set;
    set.Name = "Full show";
    for (int g = 0; g < groups; ++g) {
        kv::GroupDto group;
        group.Letter = static_cast<char16_t>(u'A' + g);
        group.IconName = "icon_" + std::to_string(g);
        for (int p = 0; p < pages; ++p) {
            kv::PageDto page;
            page.Name = "Page " + std::to_string(p + 1);
            // Makes the paths differ between pages, since button numbers restart at 0 on each: the
            // first button of the first page lies in "A_Page 1".
            const std::string place = std::string(1, static_cast<char>('A' + g)) + "_" + *page.Name;
            for (int b = 0; b < buttons; ++b) page.Buttons->push_back(fullButton(b, place));
            for (int c = 0; c < 2; ++c) {
                kv::CueGroupDto cueGroup;
                cueGroup.Title = "Scene " + std::to_string(c + 1);
                cueGroup.Note = "Note <" + std::to_string(c) + ">";
                // One group open and one collapsed, so both states occur on each page.
                cueGroup.IsCollapsed = c == 1;
                page.GroupsMetadata->push_back(cueGroup);
            }
            group.Pages->push_back(page);
        }
        set.Groups->push_back(group);
    }
    // Super buttons take the indexes 100 to 103.
    for (int i = 100; i < 104; ++i) set.SuperButtons->push_back(fullButton(i, "SuperButtons"));
    return set;
}

// A show of one page holding the given buttons, in one group.
inline kv::SetDto onePageShow(char16_t letter, const std::string& page, std::vector<kv::ButtonDto> buttons)
{
    // Sets only the letter, the page name and the buttons; everything else keeps its default, so
    // there are no names for the show or cue groups here.
    kv::SetDto set;
    kv::GroupDto group;
    group.Letter = letter;
    kv::PageDto p;
    p.Name = page;
    for (auto& b : buttons) p.Buttons->push_back(std::move(b));
    group.Pages->push_back(std::move(p));
    set.Groups->push_back(std::move(group));
    return set;
}

} // namespace kvtest
