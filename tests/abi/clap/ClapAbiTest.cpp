// Our CLAP declarations against the measured facts of the x86_64 Linux ABI: every size, alignment and
// offset, and every identifier, as the fact sheet states them. A wrong layout fails to compile.

#include "ClapAbi.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace {

// Standard layout is what makes offsetof well defined for a type, and trivial copyability is what
// allows its bytes to be read with memcpy. A virtual function or a user-written copy constructor
// added to a record turns this false.
template <class T>
constexpr bool plainRecord = std::is_standard_layout_v<T>&& std::is_trivially_copyable_v<T>;

// The macro ends without a semicolon, so the one written after each use closes the last assertion.
// Stringizing the type puts its name in the compiler's message, so a failure tells which record
// broke and whether size, alignment or plainness is at fault.
#define CHECK_RECORD(type, bytes, alignment)                                                                 \
    static_assert(sizeof(type) == (bytes), #type " size");                                                   \
    static_assert(alignof(type) == (alignment), #type " alignment");                                         \
    static_assert(plainRecord<type>, #type " is a plain record")
// Size alone can't catch two fields of equal width that have changed places, since the total stays
// the same; the offset does. offsetof relies on the record being standard layout, which
// CHECK_RECORD asserts for the same types.
#define CHECK_OFFSET(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)

// ------------------------------------------------------------------------------------------------- sizes

CHECK_RECORD(clap_version, 12, 4);
// The 12-byte version at the front is followed by 4 bytes of padding, because the pointers after
// it need 8-byte alignment: 12 + 4 + 3 * 8 = 40.
CHECK_RECORD(clap_plugin_entry, 40, 8);
CHECK_RECORD(clap_plugin_factory, 24, 8);
// 16 bytes for the padded version plus nine pointers: 16 + 72 = 88.
CHECK_RECORD(clap_plugin_descriptor, 88, 8);
CHECK_RECORD(clap_plugin, 96, 8);
CHECK_RECORD(clap_host, 88, 8);
CHECK_RECORD(clap_process, 64, 8);
CHECK_RECORD(clap_audio_buffer, 32, 8);
// An alignment of 4 rather than 8 matters to the events that begin with this header: those holding
// only small fields stay at alignment 4, and a pointer or double raises an event to 8.
CHECK_RECORD(clap_event_header, 16, 4);
CHECK_RECORD(clap_event_note, 40, 8);
CHECK_RECORD(clap_event_note_expression, 40, 8);
CHECK_RECORD(clap_event_param_value, 56, 8);
CHECK_RECORD(clap_event_param_mod, 56, 8);
// The 16-byte header plus one 4-byte id gives 20. With an alignment of 4 there is no rounding up
// to 24.
CHECK_RECORD(clap_event_param_gesture, 20, 4);
CHECK_RECORD(clap_event_transport, 104, 8);
CHECK_RECORD(clap_event_midi, 24, 4);
CHECK_RECORD(clap_event_midi_sysex, 40, 8);
CHECK_RECORD(clap_event_midi2, 36, 4);
CHECK_RECORD(clap_input_events, 24, 8);
CHECK_RECORD(clap_output_events, 16, 8);
CHECK_RECORD(clap_istream, 16, 8);
CHECK_RECORD(clap_ostream, 16, 8);
// The two text arrays make up nearly all of this record: 16 bytes in front, 256 for the name, 1024
// for the module path and three doubles give 16 + 256 + 1024 + 24 = 1320. Changing CLAP_NAME_SIZE
// or CLAP_PATH_SIZE would therefore break this line too.
CHECK_RECORD(clap_param_info, 1320, 8);
CHECK_RECORD(clap_plugin_params, 48, 8);
CHECK_RECORD(clap_host_params, 24, 8);
CHECK_RECORD(clap_plugin_state, 16, 8);
CHECK_RECORD(clap_host_state, 8, 8);
CHECK_RECORD(clap_plugin_state_context, 16, 8);
// The last field starts at 280 and takes 4 bytes, so the record ends at 284 and is padded to 288,
// the next multiple of its alignment of 8.
CHECK_RECORD(clap_audio_port_info, 288, 8);
CHECK_RECORD(clap_plugin_audio_ports, 16, 8);
CHECK_RECORD(clap_host_audio_ports, 16, 8);
// There is no pointer or 8-byte number here, so the alignment stays 4 and the size is exactly 3 *
// 4 + 256 = 268.
CHECK_RECORD(clap_note_port_info, 268, 4);
CHECK_RECORD(clap_plugin_note_ports, 16, 8);
CHECK_RECORD(clap_host_note_ports, 16, 8);
// Eight bytes hold a single function pointer, and the first member of a standard-layout record
// sits at offset 0, so the size check already fixes this whole layout and no offset line is needed
// below.
CHECK_RECORD(clap_plugin_latency, 8, 8);
CHECK_RECORD(clap_host_latency, 8, 8);
CHECK_RECORD(clap_plugin_tail, 8, 8);
CHECK_RECORD(clap_host_tail, 8, 8);
CHECK_RECORD(clap_plugin_render, 16, 8);
CHECK_RECORD(clap_window, 16, 8);
CHECK_RECORD(clap_gui_resize_hints, 12, 4);
// One 8-byte slot per function, fifteen in all: 15 * 8 = 120. A function added or dropped changes
// the size at once.
CHECK_RECORD(clap_plugin_gui, 120, 8);
CHECK_RECORD(clap_host_gui, 40, 8);
CHECK_RECORD(clap_plugin_timer_support, 8, 8);
CHECK_RECORD(clap_host_timer_support, 16, 8);
CHECK_RECORD(clap_plugin_posix_fd_support, 8, 8);
CHECK_RECORD(clap_host_posix_fd_support, 24, 8);
CHECK_RECORD(clap_host_thread_check, 16, 8);
CHECK_RECORD(clap_host_log, 8, 8);
CHECK_RECORD(clap_host_event_registry, 8, 8);
CHECK_RECORD(clap_plugin_preset_load, 8, 8);
CHECK_RECORD(clap_host_preset_load, 16, 8);
CHECK_RECORD(clap_universal_plugin_id, 16, 8);
CHECK_RECORD(clap_preset_discovery_metadata_receiver, 88, 8);
CHECK_RECORD(clap_preset_discovery_filetype, 24, 8);
CHECK_RECORD(clap_preset_discovery_location, 32, 8);
CHECK_RECORD(clap_preset_discovery_soundpack, 64, 8);
CHECK_RECORD(clap_preset_discovery_provider_descriptor, 40, 8);
CHECK_RECORD(clap_preset_discovery_provider, 48, 8);
CHECK_RECORD(clap_preset_discovery_indexer, 88, 8);
CHECK_RECORD(clap_preset_discovery_factory, 24, 8);
// The width of bool is implementation-defined in C++, yet records such as clap_gui_resize_hints
// place bools at consecutive bytes, so it is pinned here. The 4-byte id is what the offsets of
// fields following an id count on.
static_assert(sizeof(bool) == 1 && sizeof(clap_id) == 4);

// ----------------------------------------------------------------------------------------------- offsets

CHECK_OFFSET(clap_version, major, 0);
CHECK_OFFSET(clap_version, minor, 4);
CHECK_OFFSET(clap_version, revision, 8);

CHECK_OFFSET(clap_plugin_entry, clap_version, 0);
// The version ends at byte 12; the first pointer moves up to 16. The same 4-byte gap recurs in the
// other records here that start with a clap_version.
CHECK_OFFSET(clap_plugin_entry, init, 16);
CHECK_OFFSET(clap_plugin_entry, deinit, 24);
CHECK_OFFSET(clap_plugin_entry, get_factory, 32);

CHECK_OFFSET(clap_plugin_factory, get_plugin_count, 0);
CHECK_OFFSET(clap_plugin_factory, get_plugin_descriptor, 8);
CHECK_OFFSET(clap_plugin_factory, create_plugin, 16);

CHECK_OFFSET(clap_plugin_descriptor, clap_version, 0);
CHECK_OFFSET(clap_plugin_descriptor, id, 16);
CHECK_OFFSET(clap_plugin_descriptor, name, 24);
CHECK_OFFSET(clap_plugin_descriptor, vendor, 32);
CHECK_OFFSET(clap_plugin_descriptor, url, 40);
CHECK_OFFSET(clap_plugin_descriptor, manual_url, 48);
CHECK_OFFSET(clap_plugin_descriptor, support_url, 56);
CHECK_OFFSET(clap_plugin_descriptor, version, 64);
CHECK_OFFSET(clap_plugin_descriptor, description, 72);
CHECK_OFFSET(clap_plugin_descriptor, features, 80);

// This record starts with a pointer instead of a version, so it has no gap: member n, counted from
// zero, lies at 8 * n, up to on_main_thread at 11 * 8 = 88.
CHECK_OFFSET(clap_plugin, desc, 0);
CHECK_OFFSET(clap_plugin, plugin_data, 8);
CHECK_OFFSET(clap_plugin, init, 16);
CHECK_OFFSET(clap_plugin, destroy, 24);
CHECK_OFFSET(clap_plugin, activate, 32);
CHECK_OFFSET(clap_plugin, deactivate, 40);
CHECK_OFFSET(clap_plugin, start_processing, 48);
CHECK_OFFSET(clap_plugin, stop_processing, 56);
CHECK_OFFSET(clap_plugin, reset, 64);
CHECK_OFFSET(clap_plugin, process, 72);
CHECK_OFFSET(clap_plugin, get_extension, 80);
CHECK_OFFSET(clap_plugin, on_main_thread, 88);

CHECK_OFFSET(clap_host, clap_version, 0);
CHECK_OFFSET(clap_host, host_data, 16);
CHECK_OFFSET(clap_host, name, 24);
CHECK_OFFSET(clap_host, vendor, 32);
CHECK_OFFSET(clap_host, url, 40);
CHECK_OFFSET(clap_host, version, 48);
CHECK_OFFSET(clap_host, get_extension, 56);
CHECK_OFFSET(clap_host, request_restart, 64);
CHECK_OFFSET(clap_host, request_process, 72);
CHECK_OFFSET(clap_host, request_callback, 80);

CHECK_OFFSET(clap_process, steady_time, 0);
CHECK_OFFSET(clap_process, frames_count, 8);
// frames_count takes only bytes 8 to 11; the pointer then has to skip to 16.
CHECK_OFFSET(clap_process, transport, 16);
CHECK_OFFSET(clap_process, audio_inputs, 24);
CHECK_OFFSET(clap_process, audio_outputs, 32);
CHECK_OFFSET(clap_process, audio_inputs_count, 40);
// The two 4-byte counts share one 8-byte slot, 40 and 44, so the next pointer follows at 48
// without padding. Separating them would add padding and move the event lists.
CHECK_OFFSET(clap_process, audio_outputs_count, 44);
CHECK_OFFSET(clap_process, in_events, 48);
CHECK_OFFSET(clap_process, out_events, 56);

CHECK_OFFSET(clap_audio_buffer, data32, 0);
CHECK_OFFSET(clap_audio_buffer, data64, 8);
CHECK_OFFSET(clap_audio_buffer, channel_count, 16);
// Latency fills the second half of the slot begun by channel_count, which leaves constant_mask
// aligned at 24.
CHECK_OFFSET(clap_audio_buffer, latency, 20);
CHECK_OFFSET(clap_audio_buffer, constant_mask, 24);

CHECK_OFFSET(clap_event_header, size, 0);
CHECK_OFFSET(clap_event_header, time, 4);
CHECK_OFFSET(clap_event_header, space_id, 8);
// The space id and the type are 16 bits each, side by side at 8 and 10. The running test at the
// end reads the type as two bytes from this very position.
CHECK_OFFSET(clap_event_header, type, 10);
CHECK_OFFSET(clap_event_header, flags, 12);

// With the header at offset 0, a pointer to the event and a pointer to its header hold the same
// address. Code that walks an event list relies on this: it gets a header pointer, looks at the
// type and casts to the full event.
CHECK_OFFSET(clap_event_note, header, 0);
CHECK_OFFSET(clap_event_note, note_id, 16);
CHECK_OFFSET(clap_event_note, port_index, 20);
CHECK_OFFSET(clap_event_note, channel, 22);
CHECK_OFFSET(clap_event_note, key, 24);
// The 16-bit key ends at byte 26, and the double needs a multiple of 8, so 6 bytes of padding lie
// between them.
CHECK_OFFSET(clap_event_note, velocity, 32);

CHECK_OFFSET(clap_event_note_expression, expression_id, 16);
// The expression id comes first, so the note address fields sit 4 bytes later than in
// clap_event_note: note_id is at 20 here and at 16 there. Code can't share one set of offsets for
// both events.
CHECK_OFFSET(clap_event_note_expression, note_id, 20);
CHECK_OFFSET(clap_event_note_expression, port_index, 24);
CHECK_OFFSET(clap_event_note_expression, channel, 26);
CHECK_OFFSET(clap_event_note_expression, key, 28);
CHECK_OFFSET(clap_event_note_expression, value, 32);

CHECK_OFFSET(clap_event_param_value, param_id, 16);
// The 4-byte param_id ends at 20, and the cookie, a pointer, starts at 24. That gap pushes the
// note fields to 32 and beyond.
CHECK_OFFSET(clap_event_param_value, cookie, 24);
CHECK_OFFSET(clap_event_param_value, note_id, 32);
CHECK_OFFSET(clap_event_param_value, port_index, 36);
CHECK_OFFSET(clap_event_param_value, channel, 38);
CHECK_OFFSET(clap_event_param_value, key, 40);
CHECK_OFFSET(clap_event_param_value, value, 48);

CHECK_OFFSET(clap_event_param_mod, param_id, 16);
CHECK_OFFSET(clap_event_param_mod, cookie, 24);
CHECK_OFFSET(clap_event_param_mod, note_id, 32);
CHECK_OFFSET(clap_event_param_mod, port_index, 36);
CHECK_OFFSET(clap_event_param_mod, channel, 38);
CHECK_OFFSET(clap_event_param_mod, key, 40);
// A modulation event has the same shape as a value event, with amount in the place of value. Only
// the type in the header tells the two apart, so reading one as the other would go unnoticed.
CHECK_OFFSET(clap_event_param_mod, amount, 48);

CHECK_OFFSET(clap_event_param_gesture, param_id, 16);

CHECK_OFFSET(clap_event_transport, flags, 16);
// The 4-byte flags leave a gap up to 24; from there the positions, tempo and loop bounds run in
// 8-byte steps to bar_start at 88.
CHECK_OFFSET(clap_event_transport, song_pos_beats, 24);
CHECK_OFFSET(clap_event_transport, song_pos_seconds, 32);
CHECK_OFFSET(clap_event_transport, tempo, 40);
CHECK_OFFSET(clap_event_transport, tempo_inc, 48);
CHECK_OFFSET(clap_event_transport, loop_start_beats, 56);
CHECK_OFFSET(clap_event_transport, loop_end_beats, 64);
CHECK_OFFSET(clap_event_transport, loop_start_seconds, 72);
CHECK_OFFSET(clap_event_transport, loop_end_seconds, 80);
CHECK_OFFSET(clap_event_transport, bar_start, 88);
CHECK_OFFSET(clap_event_transport, bar_number, 96);
CHECK_OFFSET(clap_event_transport, tsig_num, 100);
// The tail packs tightly: a 4-byte bar number at 96, then two 16-bit numbers at 100 and 102,
// ending at 104, which is already a multiple of 8.
CHECK_OFFSET(clap_event_transport, tsig_denom, 102);

CHECK_OFFSET(clap_event_midi, port_index, 16);
// MIDI bytes need no alignment, so they follow the 16-bit port index directly at 18. The record
// still rounds up to 24, a multiple of 4.
CHECK_OFFSET(clap_event_midi, data, 18);
CHECK_OFFSET(clap_event_midi_sysex, port_index, 16);
// A pointer to the message, not the message itself, is stored in the event; its alignment leaves 6
// bytes unused after the port index.
CHECK_OFFSET(clap_event_midi_sysex, buffer, 24);
CHECK_OFFSET(clap_event_midi_sysex, size, 32);
CHECK_OFFSET(clap_event_midi2, port_index, 16);
// The data here is made of 32-bit words, hence 20 and not 18 as in clap_event_midi.
CHECK_OFFSET(clap_event_midi2, data, 20);

// In both event lists and both streams the context pointer fills the first slot and the functions
// follow it.
CHECK_OFFSET(clap_input_events, ctx, 0);
CHECK_OFFSET(clap_input_events, size, 8);
CHECK_OFFSET(clap_input_events, get, 16);
CHECK_OFFSET(clap_output_events, ctx, 0);
CHECK_OFFSET(clap_output_events, try_push, 8);
CHECK_OFFSET(clap_istream, ctx, 0);
CHECK_OFFSET(clap_istream, read, 8);
CHECK_OFFSET(clap_ostream, ctx, 0);
CHECK_OFFSET(clap_ostream, write, 8);

CHECK_OFFSET(clap_param_info, id, 0);
CHECK_OFFSET(clap_param_info, flags, 4);
CHECK_OFFSET(clap_param_info, cookie, 8);
CHECK_OFFSET(clap_param_info, name, 16);
// The name array starts at 16 and takes CLAP_NAME_SIZE bytes: 16 + 256 = 272.
CHECK_OFFSET(clap_param_info, module, 272);
// The module path adds CLAP_PATH_SIZE bytes: 272 + 1024 = 1296, a multiple of 8, so the doubles
// follow without padding.
CHECK_OFFSET(clap_param_info, min_value, 1296);
CHECK_OFFSET(clap_param_info, max_value, 1304);
CHECK_OFFSET(clap_param_info, default_value, 1312);

// In a function table the slot is the contract: the caller picks a function by its offset, not by
// its name. Reordering members here would keep the size but send calls to the wrong function.
CHECK_OFFSET(clap_plugin_params, count, 0);
CHECK_OFFSET(clap_plugin_params, get_info, 8);
CHECK_OFFSET(clap_plugin_params, get_value, 16);
CHECK_OFFSET(clap_plugin_params, value_to_text, 24);
CHECK_OFFSET(clap_plugin_params, text_to_value, 32);
CHECK_OFFSET(clap_plugin_params, flush, 40);
CHECK_OFFSET(clap_host_params, rescan, 0);
CHECK_OFFSET(clap_host_params, clear, 8);
CHECK_OFFSET(clap_host_params, request_flush, 16);

CHECK_OFFSET(clap_plugin_state, save, 0);
CHECK_OFFSET(clap_plugin_state, load, 8);
CHECK_OFFSET(clap_host_state, mark_dirty, 0);
CHECK_OFFSET(clap_plugin_state_context, save, 0);
CHECK_OFFSET(clap_plugin_state_context, load, 8);

CHECK_OFFSET(clap_audio_port_info, id, 0);
CHECK_OFFSET(clap_audio_port_info, name, 4);
// The name begins right after the 4-byte id and ends at 4 + 256 = 260, which suits the 4-byte
// flags.
CHECK_OFFSET(clap_audio_port_info, flags, 260);
CHECK_OFFSET(clap_audio_port_info, channel_count, 264);
// channel_count ends at 268; the port type is a pointer, so it waits for 272.
CHECK_OFFSET(clap_audio_port_info, port_type, 272);
CHECK_OFFSET(clap_audio_port_info, in_place_pair, 280);
CHECK_OFFSET(clap_plugin_audio_ports, count, 0);
CHECK_OFFSET(clap_plugin_audio_ports, get, 8);
CHECK_OFFSET(clap_host_audio_ports, is_rescan_flag_supported, 0);
CHECK_OFFSET(clap_host_audio_ports, rescan, 8);

CHECK_OFFSET(clap_note_port_info, id, 0);
CHECK_OFFSET(clap_note_port_info, supported_dialects, 4);
CHECK_OFFSET(clap_note_port_info, preferred_dialect, 8);
// Unlike in clap_audio_port_info, the name comes last here, after three 4-byte fields.
CHECK_OFFSET(clap_note_port_info, name, 12);
CHECK_OFFSET(clap_plugin_note_ports, count, 0);
CHECK_OFFSET(clap_plugin_note_ports, get, 8);
CHECK_OFFSET(clap_host_note_ports, supported_dialects, 0);
CHECK_OFFSET(clap_host_note_ports, rescan, 8);

CHECK_OFFSET(clap_plugin_render, has_hard_realtime_requirement, 0);
CHECK_OFFSET(clap_plugin_render, set, 8);

CHECK_OFFSET(clap_window, api, 0);
CHECK_OFFSET(clap_window, x11, 8);
// x11 and ptr share offset 8 because they are members of a union. Only one holds a meaningful
// value at a time, and the api string in front says which.
CHECK_OFFSET(clap_window, ptr, 8);
CHECK_OFFSET(clap_gui_resize_hints, can_resize_horizontally, 0);
CHECK_OFFSET(clap_gui_resize_hints, can_resize_vertically, 1);
CHECK_OFFSET(clap_gui_resize_hints, preserve_aspect_ratio, 2);
// Three one-byte flags fill bytes 0 to 2, and one byte of padding brings the first 4-byte number
// to 4.
CHECK_OFFSET(clap_gui_resize_hints, aspect_ratio_width, 4);
CHECK_OFFSET(clap_gui_resize_hints, aspect_ratio_height, 8);

CHECK_OFFSET(clap_plugin_gui, is_api_supported, 0);
CHECK_OFFSET(clap_plugin_gui, get_preferred_api, 8);
CHECK_OFFSET(clap_plugin_gui, create, 16);
CHECK_OFFSET(clap_plugin_gui, destroy, 24);
CHECK_OFFSET(clap_plugin_gui, set_scale, 32);
CHECK_OFFSET(clap_plugin_gui, get_size, 40);
CHECK_OFFSET(clap_plugin_gui, can_resize, 48);
CHECK_OFFSET(clap_plugin_gui, get_resize_hints, 56);
CHECK_OFFSET(clap_plugin_gui, adjust_size, 64);
CHECK_OFFSET(clap_plugin_gui, set_size, 72);
CHECK_OFFSET(clap_plugin_gui, set_parent, 80);
CHECK_OFFSET(clap_plugin_gui, set_transient, 88);
CHECK_OFFSET(clap_plugin_gui, suggest_title, 96);
CHECK_OFFSET(clap_plugin_gui, show, 104);
CHECK_OFFSET(clap_plugin_gui, hide, 112);
CHECK_OFFSET(clap_host_gui, resize_hints_changed, 0);
CHECK_OFFSET(clap_host_gui, request_resize, 8);
CHECK_OFFSET(clap_host_gui, request_show, 16);
CHECK_OFFSET(clap_host_gui, request_hide, 24);
CHECK_OFFSET(clap_host_gui, closed, 32);

CHECK_OFFSET(clap_host_timer_support, register_timer, 0);
CHECK_OFFSET(clap_host_timer_support, unregister_timer, 8);
CHECK_OFFSET(clap_host_posix_fd_support, register_fd, 0);
CHECK_OFFSET(clap_host_posix_fd_support, modify_fd, 8);
CHECK_OFFSET(clap_host_posix_fd_support, unregister_fd, 16);
CHECK_OFFSET(clap_host_thread_check, is_main_thread, 0);
CHECK_OFFSET(clap_host_thread_check, is_audio_thread, 8);

CHECK_OFFSET(clap_host_preset_load, on_error, 0);
CHECK_OFFSET(clap_host_preset_load, loaded, 8);
CHECK_OFFSET(clap_universal_plugin_id, abi, 0);
CHECK_OFFSET(clap_universal_plugin_id, id, 8);

CHECK_OFFSET(clap_preset_discovery_metadata_receiver, receiver_data, 0);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, on_error, 8);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, begin_preset, 16);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, add_plugin_id, 24);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, set_soundpack_id, 32);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, set_flags, 40);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, add_creator, 48);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, set_description, 56);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, set_timestamps, 64);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, add_feature, 72);
CHECK_OFFSET(clap_preset_discovery_metadata_receiver, add_extra_info, 80);

CHECK_OFFSET(clap_preset_discovery_filetype, name, 0);
CHECK_OFFSET(clap_preset_discovery_filetype, description, 8);
CHECK_OFFSET(clap_preset_discovery_filetype, file_extension, 16);
CHECK_OFFSET(clap_preset_discovery_location, flags, 0);
CHECK_OFFSET(clap_preset_discovery_location, name, 8);
// The kind is a 4-byte value between two pointers, so padding follows it just as it follows flags:
// the next pointer is at 24, not 20.
CHECK_OFFSET(clap_preset_discovery_location, kind, 16);
CHECK_OFFSET(clap_preset_discovery_location, location, 24);
CHECK_OFFSET(clap_preset_discovery_soundpack, flags, 0);
CHECK_OFFSET(clap_preset_discovery_soundpack, id, 8);
CHECK_OFFSET(clap_preset_discovery_soundpack, name, 16);
CHECK_OFFSET(clap_preset_discovery_soundpack, description, 24);
CHECK_OFFSET(clap_preset_discovery_soundpack, homepage_url, 32);
CHECK_OFFSET(clap_preset_discovery_soundpack, vendor, 40);
CHECK_OFFSET(clap_preset_discovery_soundpack, image_path, 48);
// The timestamp comes after six pointers, 8 + 6 * 8 = 56, and its 8 bytes complete the 64.
CHECK_OFFSET(clap_preset_discovery_soundpack, release_timestamp, 56);

CHECK_OFFSET(clap_preset_discovery_provider_descriptor, clap_version, 0);
CHECK_OFFSET(clap_preset_discovery_provider_descriptor, id, 16);
CHECK_OFFSET(clap_preset_discovery_provider_descriptor, name, 24);
CHECK_OFFSET(clap_preset_discovery_provider_descriptor, vendor, 32);
CHECK_OFFSET(clap_preset_discovery_provider, desc, 0);
CHECK_OFFSET(clap_preset_discovery_provider, provider_data, 8);
CHECK_OFFSET(clap_preset_discovery_provider, init, 16);
CHECK_OFFSET(clap_preset_discovery_provider, destroy, 24);
CHECK_OFFSET(clap_preset_discovery_provider, get_metadata, 32);
CHECK_OFFSET(clap_preset_discovery_provider, get_extension, 40);

CHECK_OFFSET(clap_preset_discovery_indexer, clap_version, 0);
CHECK_OFFSET(clap_preset_discovery_indexer, name, 16);
CHECK_OFFSET(clap_preset_discovery_indexer, vendor, 24);
CHECK_OFFSET(clap_preset_discovery_indexer, url, 32);
CHECK_OFFSET(clap_preset_discovery_indexer, version, 40);
// The indexer's own data pointer comes after the descriptive strings here, whereas clap_host has
// host_data straight after the version.
CHECK_OFFSET(clap_preset_discovery_indexer, indexer_data, 48);
CHECK_OFFSET(clap_preset_discovery_indexer, declare_filetype, 56);
CHECK_OFFSET(clap_preset_discovery_indexer, declare_location, 64);
CHECK_OFFSET(clap_preset_discovery_indexer, declare_soundpack, 72);
CHECK_OFFSET(clap_preset_discovery_indexer, get_extension, 80);
CHECK_OFFSET(clap_preset_discovery_factory, count, 0);
CHECK_OFFSET(clap_preset_discovery_factory, get_descriptor, 8);
CHECK_OFFSET(clap_preset_discovery_factory, create, 16);

// -------------------------------------------------------------------------------------------- numbers

static_assert(CLAP_INVALID_ID == 0xFFFFFFFFu && CLAP_NAME_SIZE == 256 && CLAP_PATH_SIZE == 1024);
// This is the version that our declarations announce, so raising it in the header means changing
// this line as well.
static_assert(CLAP_VERSION.major == 1 && CLAP_VERSION.minor == 2 && CLAP_VERSION.revision == 10);
// Both sides of the compatibility rule are tried: 1.0.0 passes although it is older than our
// 1.2.10, while 0.9.9 is refused in spite of its higher minor and revision. Using the function in
// a static_assert also requires it to stay constexpr.
static_assert(clap_version_is_compatible({1, 0, 0}) && !clap_version_is_compatible({0, 9, 9}));
static_assert(CLAP_CORE_EVENT_SPACE_ID == 0);
// Event types are consecutive numbers, not bits, so they are compared for equality and can't be
// combined in a mask.
static_assert(CLAP_EVENT_NOTE_ON == 0 && CLAP_EVENT_NOTE_OFF == 1 && CLAP_EVENT_NOTE_CHOKE == 2 &&
              CLAP_EVENT_NOTE_END == 3 && CLAP_EVENT_NOTE_EXPRESSION == 4 && CLAP_EVENT_PARAM_VALUE == 5 &&
              CLAP_EVENT_PARAM_MOD == 6 && CLAP_EVENT_PARAM_GESTURE_BEGIN == 7 &&
              CLAP_EVENT_PARAM_GESTURE_END == 8 && CLAP_EVENT_TRANSPORT == 9 && CLAP_EVENT_MIDI == 10 &&
              CLAP_EVENT_MIDI_SYSEX == 11 && CLAP_EVENT_MIDI2 == 12);
static_assert(CLAP_EVENT_IS_LIVE == 1 && CLAP_EVENT_DONT_RECORD == 2);
// A process call returns exactly one of these. Error is 0, so a zero status does not mean success.
static_assert(CLAP_PROCESS_ERROR == 0 && CLAP_PROCESS_CONTINUE == 1 &&
              CLAP_PROCESS_CONTINUE_IF_NOT_QUIET == 2 && CLAP_PROCESS_TAIL == 3 && CLAP_PROCESS_SLEEP == 4);
// Each flag is one bit, and a transport event carries their sum: tempo, beats timeline and playing
// together give 1 + 2 + 16 = 19.
static_assert(CLAP_TRANSPORT_HAS_TEMPO == 1 && CLAP_TRANSPORT_HAS_BEATS_TIMELINE == 2 &&
              CLAP_TRANSPORT_HAS_SECONDS_TIMELINE == 4 && CLAP_TRANSPORT_HAS_TIME_SIGNATURE == 8 &&
              CLAP_TRANSPORT_IS_PLAYING == 16 && CLAP_TRANSPORT_IS_RECORDING == 32 &&
              CLAP_TRANSPORT_IS_LOOP_ACTIVE == 64 && CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL == 128);
static_assert(CLAP_BEATTIME_FACTOR == 2147483648.0 && CLAP_SECTIME_FACTOR == 2147483648.0);
// The bit positions jump from 6 to 9 and from 10 to 14, so a flag's value can't be found by
// counting along this list. A stepped, automatable parameter has 1 + 32 = 33.
static_assert(CLAP_PARAM_IS_STEPPED == 1 && CLAP_PARAM_IS_PERIODIC == 2 && CLAP_PARAM_IS_HIDDEN == 4 &&
              CLAP_PARAM_IS_READONLY == 8 && CLAP_PARAM_IS_BYPASS == 16 && CLAP_PARAM_IS_AUTOMATABLE == 32 &&
              CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID == 1 << 6 &&
              CLAP_PARAM_IS_AUTOMATABLE_PER_PORT == 1 << 9 && CLAP_PARAM_IS_MODULATABLE == 1 << 10 &&
              CLAP_PARAM_IS_MODULATABLE_PER_PORT == 1 << 14 && CLAP_PARAM_REQUIRES_PROCESS == 1 << 15 &&
              CLAP_PARAM_IS_ENUM == 1 << 16);
static_assert(CLAP_PARAM_RESCAN_VALUES == 1 && CLAP_PARAM_RESCAN_TEXT == 2 && CLAP_PARAM_RESCAN_INFO == 4 &&
              CLAP_PARAM_RESCAN_ALL == 8);
static_assert(CLAP_PARAM_CLEAR_ALL == 1 && CLAP_PARAM_CLEAR_AUTOMATIONS == 2 &&
              CLAP_PARAM_CLEAR_MODULATIONS == 4);
// Context types are plain numbers in spite of starting 1, 2: the value 3 means a project and is
// not preset combined with duplicate.
static_assert(CLAP_STATE_CONTEXT_FOR_PRESET == 1 && CLAP_STATE_CONTEXT_FOR_DUPLICATE == 2 &&
              CLAP_STATE_CONTEXT_FOR_PROJECT == 3);
static_assert(CLAP_AUDIO_PORT_IS_MAIN == 1 && CLAP_AUDIO_PORT_SUPPORTS_64BITS == 2 &&
              CLAP_AUDIO_PORT_PREFERS_64BITS == 4 && CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE == 8);
static_assert(CLAP_AUDIO_PORTS_RESCAN_NAMES == 1 && CLAP_AUDIO_PORTS_RESCAN_FLAGS == 2 &&
              CLAP_AUDIO_PORTS_RESCAN_CHANNEL_COUNT == 4 && CLAP_AUDIO_PORTS_RESCAN_PORT_TYPE == 8 &&
              CLAP_AUDIO_PORTS_RESCAN_IN_PLACE_PAIR == 16 && CLAP_AUDIO_PORTS_RESCAN_LIST == 32);
// Dialects are bits because a port reports a set of them in supported_dialects: CLAP and MIDI
// together make 3. preferred_dialect names a single one.
static_assert(CLAP_NOTE_DIALECT_CLAP == 1 && CLAP_NOTE_DIALECT_MIDI == 2 && CLAP_NOTE_DIALECT_MIDI_MPE == 4 &&
              CLAP_NOTE_DIALECT_MIDI2 == 8);
// The order differs from the parameter and audio port rescan flags: here the full rescan is bit 0
// and the names are bit 1.
static_assert(CLAP_NOTE_PORTS_RESCAN_ALL == 1 && CLAP_NOTE_PORTS_RESCAN_NAMES == 2);
static_assert(CLAP_RENDER_REALTIME == 0 && CLAP_RENDER_OFFLINE == 1);
// Bits again, so that one descriptor can be watched for several conditions: read and write
// together are 3.
static_assert(CLAP_POSIX_FD_READ == 1 && CLAP_POSIX_FD_WRITE == 2 && CLAP_POSIX_FD_ERROR == 4);
static_assert(CLAP_LOG_DEBUG == 0 && CLAP_LOG_INFO == 1 && CLAP_LOG_WARNING == 2 && CLAP_LOG_ERROR == 3 &&
              CLAP_LOG_FATAL == 4 && CLAP_LOG_HOST_MISBEHAVING == 5 && CLAP_LOG_PLUGIN_MISBEHAVING == 6);
// A location's kind is one of two numbers, whereas the content flags below are bits that may be
// combined.
static_assert(CLAP_PRESET_DISCOVERY_LOCATION_FILE == 0 && CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN == 1);
static_assert(CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT == 1 && CLAP_PRESET_DISCOVERY_IS_USER_CONTENT == 2 &&
              CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT == 4 && CLAP_PRESET_DISCOVERY_IS_FAVORITE == 8);
// Since zero means unknown, a zero-initialized soundpack record has an unknown release time
// without further work.
static_assert(CLAP_TIMESTAMP_UNKNOWN == 0);

// ---------------------------------------------------------------------------------------- identifiers

struct Identifier {
    // A string_view compares by characters. With plain const char pointers, the comparison in
    // identifiersMatch would be between addresses and would say nothing about the text.
    std::string_view ours;
    std::string_view sheet;
};

// Each row pairs a constant from the header with its text spelled out by hand, so a new identifier
// is checked only once it gets a row here. Suffixes count: the current and compat forms differ
// only in the part such as "/2" or "/draft-2". "stereo" occurs twice because a plugin feature and
// a port type happen to share that text.
constexpr Identifier kIdentifiers[] = {
    {CLAP_PLUGIN_FACTORY_ID, "clap.plugin-factory"},
    {CLAP_PRESET_DISCOVERY_FACTORY_ID, "clap.preset-discovery-factory/2"},
    {CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT, "clap.preset-discovery-factory/draft-2"},
    {CLAP_EXT_PARAMS, "clap.params"},
    {CLAP_EXT_STATE, "clap.state"},
    {CLAP_EXT_STATE_CONTEXT, "clap.state-context/2"},
    {CLAP_EXT_AUDIO_PORTS, "clap.audio-ports"},
    {CLAP_EXT_NOTE_PORTS, "clap.note-ports"},
    {CLAP_EXT_LATENCY, "clap.latency"},
    {CLAP_EXT_TAIL, "clap.tail"},
    {CLAP_EXT_RENDER, "clap.render"},
    {CLAP_EXT_GUI, "clap.gui"},
    {CLAP_EXT_TIMER_SUPPORT, "clap.timer-support"},
    {CLAP_EXT_POSIX_FD_SUPPORT, "clap.posix-fd-support"},
    {CLAP_EXT_THREAD_CHECK, "clap.thread-check"},
    {CLAP_EXT_LOG, "clap.log"},
    {CLAP_EXT_EVENT_REGISTRY, "clap.event-registry"},
    {CLAP_EXT_PRESET_LOAD, "clap.preset-load/2"},
    {CLAP_EXT_PRESET_LOAD_COMPAT, "clap.preset-load.draft/2"},
    {CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, "audio-effect"},
    {CLAP_PLUGIN_FEATURE_DELAY, "delay"},
    {CLAP_PLUGIN_FEATURE_STEREO, "stereo"},
    {CLAP_WINDOW_API_X11, "x11"},
    {CLAP_WINDOW_API_WAYLAND, "wayland"},
    {CLAP_WINDOW_API_WIN32, "win32"},
    {CLAP_WINDOW_API_COCOA, "cocoa"},
    {CLAP_PORT_MONO, "mono"},
    {CLAP_PORT_STEREO, "stereo"},
};

// Stops at the first pair that differs. Length is part of the comparison, so "clap.state" does not
// match "clap.state-context/2" although it is a prefix of it.
constexpr bool identifiersMatch() {
    for (const Identifier& identifier : kIdentifiers)
        if (identifier.ours != identifier.sheet) return false;
    return true;
}
// This makes the loop run at compile time. The message can't name the row at fault, so after a
// failure the table has to be gone through by hand.
static_assert(identifiersMatch(), "an identifier differs from the sheet");

// The layouts hold in a running program too: a record written field by field reads back at its offsets
// (what a host on the other side of the module boundary sees).
TEST(ClapAbi, AnEventReadsBackAtItsOffsets) {
    // The empty braces zero the members not set below, such as the cookie, the port and the
    // channel.
    clap_event_param_value event{};
    // The values go in by position: size, time, space id, type, flags. Swapping two header members
    // would put them in the wrong fields without an error when the types allow it.
    event.header = {sizeof event, 17, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, CLAP_EVENT_IS_LIVE};
    event.param_id = 8;
    // Minus one is CLAP's wildcard, meaning that the event is not tied to a particular note.
    event.note_id = -1;
    // A quarter is exact in binary floating point, so the final comparison can demand equality
    // without a tolerance.
    event.value = 0.25;
    // Viewing an object through unsigned char is allowed by the aliasing rules, which is not so
    // for a cast to an unrelated type.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&event);
    // All of these start at zero and each expected value is nonzero, so a copy that fetched
    // nothing but zero bytes would fail the test.
    std::uint32_t size = 0, time = 0, id = 0;
    std::uint16_t type = 0;
    double value = 0.0;
    // The offsets are written as literals instead of taken from offsetof, so the test stands for a
    // reader that knows only the published layout. memcpy also avoids reading through misaligned
    // or wrongly typed pointers.
    std::memcpy(&size, bytes + 0, 4);
    std::memcpy(&time, bytes + 4, 4);
    std::memcpy(&type, bytes + 10, 2);
    std::memcpy(&id, bytes + 16, 4);
    // Byte 48 is where the value lies after the key and its padding; a reader that assumed tight
    // packing would start at 42 and get a wrong number.
    std::memcpy(&value, bytes + 48, 8);
    // The size field was filled from sizeof event, so 56 here ties the stored value to the size
    // asserted for this record above.
    EXPECT_EQ(size, 56u);
    EXPECT_EQ(time, 17u);
    EXPECT_EQ(type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(id, 8u);
    EXPECT_EQ(value, 0.25);
}

} // namespace
