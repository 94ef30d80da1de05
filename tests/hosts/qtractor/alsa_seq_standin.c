/* The ALSA sequencer as Qtractor sees it when it starts its engine, for machines that have no sequencer
 * device (no /dev/snd/seq): one client with ports that never deliver an event; whatever Qtractor sends
 * is dropped. Preloaded (LD_PRELOAD) by tests/hosts/qtractor_clap_check.py; only the calls that would
 * need the device are replaced, the record helpers (sizeof, get and set) stay the C library's. */

#include <errno.h>
#include <poll.h>
#include <stddef.h>
#include <unistd.h>

#define EXPORTED __attribute__((visibility("default")))

typedef struct standin_sequencer {
    int client;
} snd_seq_t;

static snd_seq_t sequencer = {128};
/* Qtractor polls the sequencer's descriptor: a pipe nobody writes to never wakes it. */
static int quiet[2] = {-1, -1};
static int ports = 0;

EXPORTED int snd_seq_open(snd_seq_t** handle, const char* name, int streams, int mode) {
    (void)name, (void)streams, (void)mode;
    if (quiet[0] < 0 && pipe(quiet) != 0) return -errno;
    *handle = &sequencer;
    return 0;
}
EXPORTED int snd_seq_close(snd_seq_t* s) {
    return (void)s, 0;
}
EXPORTED int snd_seq_set_client_name(snd_seq_t* s, const char* name) {
    return (void)s, (void)name, 0;
}
EXPORTED int snd_seq_client_id(snd_seq_t* s) {
    return s->client;
}

EXPORTED int snd_seq_create_simple_port(snd_seq_t* s, const char* name, unsigned caps, unsigned type) {
    (void)s, (void)name, (void)caps, (void)type;
    return ports++;
}
EXPORTED int snd_seq_delete_simple_port(snd_seq_t* s, int port) {
    return (void)s, (void)port, 0;
}
EXPORTED int snd_seq_get_port_info(snd_seq_t* s, int port, void* info) {
    return (void)s, (void)port, (void)info, 0;
}
EXPORTED int snd_seq_set_port_info(snd_seq_t* s, int port, void* info) {
    return (void)s, (void)port, (void)info, 0;
}

/* No other clients or ports exist. */
EXPORTED int snd_seq_get_any_client_info(snd_seq_t* s, int client, void* info) {
    return (void)s, (void)client, (void)info, -ENOENT;
}
EXPORTED int snd_seq_get_any_port_info(snd_seq_t* s, int client, int port, void* info) {
    return (void)s, (void)client, (void)port, (void)info, -ENOENT;
}
EXPORTED int snd_seq_query_next_client(snd_seq_t* s, void* info) {
    return (void)s, (void)info, -ENOENT;
}
EXPORTED int snd_seq_query_next_port(snd_seq_t* s, void* info) {
    return (void)s, (void)info, -ENOENT;
}
EXPORTED int snd_seq_query_port_subscribers(snd_seq_t* s, void* query) {
    return (void)s, (void)query, -ENOENT;
}
EXPORTED int snd_seq_subscribe_port(snd_seq_t* s, void* subscription) {
    return (void)s, (void)subscription, 0;
}
EXPORTED int snd_seq_unsubscribe_port(snd_seq_t* s, void* subscription) {
    return (void)s, (void)subscription, 0;
}

/* One queue whose tempo, timer and status are whatever Qtractor set. */
EXPORTED int snd_seq_alloc_queue(snd_seq_t* s) {
    return (void)s, 0;
}
EXPORTED int snd_seq_free_queue(snd_seq_t* s, int queue) {
    return (void)s, (void)queue, 0;
}
EXPORTED int snd_seq_control_queue(snd_seq_t* s, int queue, int type, int value, void* event) {
    return (void)s, (void)queue, (void)type, (void)value, (void)event, 0;
}
EXPORTED int snd_seq_get_queue_status(snd_seq_t* s, int queue, void* status) {
    return (void)s, (void)queue, (void)status, 0;
}
EXPORTED int snd_seq_get_queue_tempo(snd_seq_t* s, int queue, void* tempo) {
    return (void)s, (void)queue, (void)tempo, 0;
}
EXPORTED int snd_seq_set_queue_tempo(snd_seq_t* s, int queue, void* tempo) {
    return (void)s, (void)queue, (void)tempo, 0;
}
EXPORTED int snd_seq_set_queue_timer(snd_seq_t* s, int queue, void* timer) {
    return (void)s, (void)queue, (void)timer, 0;
}

/* Events: none ever come in; those going out are dropped. */
EXPORTED int snd_seq_event_input(snd_seq_t* s, void** event) {
    (void)s;
    if (event != NULL) *event = NULL;
    return -EAGAIN;
}
EXPORTED int snd_seq_event_input_pending(snd_seq_t* s, int fetch) {
    return (void)s, (void)fetch, 0;
}
EXPORTED int snd_seq_event_output(snd_seq_t* s, void* event) {
    return (void)s, (void)event, 0;
}
EXPORTED int snd_seq_event_output_direct(snd_seq_t* s, void* event) {
    return (void)s, (void)event, 0;
}
EXPORTED int snd_seq_drain_output(snd_seq_t* s) {
    return (void)s, 0;
}
EXPORTED int snd_seq_drop_input(snd_seq_t* s) {
    return (void)s, 0;
}
EXPORTED int snd_seq_drop_output(snd_seq_t* s) {
    return (void)s, 0;
}
EXPORTED int snd_seq_remove_events(snd_seq_t* s, void* criteria) {
    return (void)s, (void)criteria, 0;
}

EXPORTED int snd_seq_poll_descriptors_count(snd_seq_t* s, short events) {
    return (void)s, (void)events, 1;
}
EXPORTED int snd_seq_poll_descriptors(snd_seq_t* s, struct pollfd* descriptors, unsigned space,
                                      short events) {
    (void)s;
    if (space < 1) return 0;
    descriptors[0].fd = quiet[0];
    descriptors[0].events = events != 0 ? events : POLLIN;
    descriptors[0].revents = 0;
    return 1;
}
