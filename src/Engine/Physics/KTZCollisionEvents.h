// KTZCollisionEvents.h
// Sent to the owner of each collider of a touching pair after the frame's resolution: an enter
// event in the first frame of the contact, a stay event in every later one. Both carry the other
// owner and an unchanged copy of the contact (A and B as detected, not swapped per receiver).
#pragma once

#include "Physics/KTZContact.h"
#include "Physics/KTZEvent.h"

namespace KTZ {

class GameObject;

struct CollisionEnterEvent : Event {
    GameObject* otherObject = nullptr;
    Contact contact;
};

struct CollisionStayEvent : Event {
    GameObject* otherObject = nullptr;
    Contact contact;
};

} // namespace KTZ
