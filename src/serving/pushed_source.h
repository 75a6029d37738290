#pragma once

typedef struct _GstBuffer GstBuffer;
typedef struct _GstCaps GstCaps;
typedef struct _GstElement GstElement;

namespace pocketeye {

// A live GStreamer source of fixed caps whose buffers go downstream on the thread that pushes
// them, through the payloader and the RTSP server's RTP session, instead of waiting in a queue
// for a streaming thread of the source's own (appsrc): a picture costs one thread hand-over
// less. Each buffer is stamped with the pipeline's running time as it is pushed.
//
// Only while its media starts does a thread of the source's own push, the pushes waiting for it
// meanwhile: the RTSP server holds a live media's data back from the moment it is prepared for
// a client until that client plays, and one thread pushing to every stream of the media would
// wait there for ever. A push can still wait downstream for a client that reads slowly: push
// with no lock of your own held, and release the source before waiting for the pushing thread
// to end.

// A new source (a floating reference) whose pad offers the caps (not taken).
GstElement* newPushedSource(const char* name, GstCaps* caps);
// Sends the buffer (taken) downstream; false when it went nowhere because the source is not
// playing yet, or no longer, or was released, or too much waits for the media to start.
bool pushToSource(GstElement* source, GstBuffer* buffer);
// Lets a push waiting downstream go at once, and every later one return without pushing: the
// source's media is about to go. From any thread.
void releaseSource(GstElement* source);

}  // namespace pocketeye
