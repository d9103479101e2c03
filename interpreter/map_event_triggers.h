// Starting map events from what the player does: the decide key at or in
// front of an event (also across a counter), stepping or sliding into one,
// standing on one; and the player's per-frame update that drives the tests.
// A test only requests the start; the main interpreter picks requested
// events up when it is idle.
#pragma once

#include <array>
#include <cstdint>

class Game_Event;

// Per start kind 0-4: non-zero enables that kind.
using TriggerKindMask = std::array<std::uint8_t, 5>;

// With `allowInput` 1 the player's input steps and the decide key; with
// `doUpdate` 1 the player's motion, followers, camera, loop wrap, routes and
// touch starts.
void UpdatePlayerTriggers(int allowInput, int doUpdate);
// Requests every enabled event overlapping the player.
bool TriggerEventsByOverlap(const TriggerKindMask& mask);
// Requests the first enabled event in front of the player, or across a
// counter tile.
bool TriggerEventInFront(const TriggerKindMask& mask);
// Requests every touch event at the target of a player step (direction 0)
// or slide (1-9).
bool TriggerEventsAtTile(int tx, int ty, int direction);
// The player's eight steps, each testing its target for touch events first.
void StepPlayerDown(bool turnFirst);
void StepPlayerLeft(bool turnFirst);
void StepPlayerRight(bool turnFirst);
void StepPlayerUp(bool turnFirst);
void StepPlayerDownLeft(bool turnFirst);
void StepPlayerDownRight(bool turnFirst);
void StepPlayerUpLeft(bool turnFirst);
void StepPlayerUpRight(bool turnFirst);
