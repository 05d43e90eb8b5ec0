/*
 * Delivers an event to the handlers listed under its dynamic type name, and keeps that walk valid
 * while handlers change the table. Handlers removed meanwhile leave nulls and wait in the
 * graveyard until the outermost send compacts.
 */
#include "Physics/KTZEvent.h"

#include <algorithm>

namespace KTZ {

HandlerMap::~HandlerMap() {
    for (SendFrame* f = sending_; f; f = f->outer) f->tableDestroyed = true;
    for (auto& [key, list] : lists_)
        for (HandlerFunction* h : list) delete h;
    for (HandlerFunction* h : graveyard_) delete h;
}

void HandlerMap::Discard(HandlerFunction*& slot) {
    if (sending_) {
        graveyard_.push_back(slot);
        needsCompact_ = true;
    } else {
        delete slot;
    }
    slot = nullptr;
}

void HandlerMap::EraseBlanks(std::vector<HandlerFunction*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void HandlerMap::Compact() {
    for (auto& [key, list] : lists_) EraseBlanks(list);
    for (HandlerFunction* h : graveyard_) delete h;
    graveyard_.clear();
    needsCompact_ = false;
}

void HandlerMap::Send(Event& event) {
    auto it = lists_.find(std::string_view(typeid(event).name()));
    if (it == lists_.end()) return;
    SendFrame frame;
    frame.outer = sending_;
    sending_ = &frame;
    std::vector<HandlerFunction*>& list = it->second; // map nodes never move
    const size_t end = list.size();                   // handlers added during the send wait
    // An index survives the reallocation a Subscribe inside Call may cause; an iterator would not.
    for (size_t i = 0; i < end && i < list.size(); ++i) {
        HandlerFunction* h = list[i];
        if (!h) continue;
        h->Call(&event);
        if (frame.tableDestroyed) return; // the table and its handlers are gone: touch nothing
    }
    sending_ = frame.outer;
    // A nested send must not compact: it would shift entries under the outer loop's index and free
    // a handler still inside Call.
    if (!sending_ && needsCompact_) Compact();
}

} // namespace KTZ
