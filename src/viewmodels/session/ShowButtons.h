#pragma once
// The buttons of the open show as the parts of a show session see them: the shown page's, the super
// buttons and every page of every group. The lists belong to whoever keeps the show's pages; a part
// only walks them.
#include "viewmodels/ObjectListModel.h"
#include "viewmodels/ShowModel.h"
#include "viewmodels/SoundButtonViewModel.h"

namespace kv {

struct ShowButtons {
    ObjectList<SoundButtonViewModel>& Shown;
    ObjectList<SoundButtonViewModel>& Supers;
    ObjectList<GroupItem>& Groups;

    bool IsSuper(const SoundButtonViewModel* button) const { return Supers.contains(button); }

    // Every button on a page of a group, pages in their stored order.
    template <class Fn>
    void ForEachPageButton(Fn&& fn) const
    {
        for (GroupItem* group : Groups.toList())
            for (const auto& [page, buttons] : group->PageButtons.Entries())
                for (SoundButtonViewModel* button : *buttons) fn(button);
    }
};

} // namespace kv
