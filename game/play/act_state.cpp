/*
 * Defines the item's destructor out of line; it destroys m_Item, then the cGameObj base.
 */
#include "game/play/act_state.h"

cActState::~cActState() = default;
