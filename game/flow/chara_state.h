// Helpers of the characters' state routines that are not members.
#pragma once

struct cCharaLink;

// Both halves of two link entries equal: how an entry is found in a link list.
bool EqualPair(const cCharaLink& a, const cCharaLink& b);
