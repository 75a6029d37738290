#pragma once

typedef struct _GstRTSPMediaFactory GstRTSPMediaFactory;

namespace pocketeye {

class CServedCamera;

// A media factory of GStreamer's RTSP server whose media are made by a served camera and
// shared by all its clients; the camera hears when a media is dropped. Returns a new reference.
GstRTSPMediaFactory* newServedMediaFactory(CServedCamera& camera);

}  // namespace pocketeye
