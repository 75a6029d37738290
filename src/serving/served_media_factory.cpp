#include "serving/served_media_factory.h"

#include <gst/rtsp-server/rtsp-server.h>

#include "serving/served_camera.h"

namespace pocketeye {

namespace {

// GObject's way of deriving a class, by hand: an instance that knows its camera, and a class
// whose create_element asks the camera for the media's bin.
struct ServedMediaFactory {
  GstRTSPMediaFactory parent;
  CServedCamera* camera;
};

struct ServedMediaFactoryClass {
  GstRTSPMediaFactoryClass parent;
};

GstElement* createElement(GstRTSPMediaFactory* factory, const GstRTSPUrl*) {
  return reinterpret_cast<ServedMediaFactory*>(factory)->camera->makeMediaElement();
}

void initClass(gpointer klass, gpointer) {
  static_cast<GstRTSPMediaFactoryClass*>(klass)->create_element = createElement;
}

GType servedMediaFactoryType() {
  static const GType type = [] {
    GTypeInfo info{};
    info.class_size = sizeof(ServedMediaFactoryClass);
    info.class_init = initClass;
    info.instance_size = sizeof(ServedMediaFactory);
    return g_type_register_static(gst_rtsp_media_factory_get_type(), "PocketeyeServedMediaFactory",
                                  &info, GTypeFlags{});
  }();
  return type;
}

void onUnprepared(GstRTSPMedia* media, gpointer camera) {
  GstElement* bin = gst_rtsp_media_get_element(media);
  static_cast<CServedCamera*>(camera)->mediaGone(bin);
  gst_object_unref(bin);
}

void onMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer camera) {
  g_signal_connect(media, "unprepared", G_CALLBACK(onUnprepared), camera);
}

}  // namespace

GstRTSPMediaFactory* newServedMediaFactory(CServedCamera& camera) {
  auto* factory = static_cast<ServedMediaFactory*>(g_object_new(servedMediaFactoryType(), nullptr));
  factory->camera = &camera;
  GstRTSPMediaFactory* base = &factory->parent;
  gst_rtsp_media_factory_set_shared(base, TRUE);
  // Unicast only: nothing is sent to a group nobody asked for.
  gst_rtsp_media_factory_set_protocols(
      base, static_cast<GstRTSPLowerTrans>(GST_RTSP_LOWER_TRANS_UDP | GST_RTSP_LOWER_TRANS_TCP));
  g_signal_connect(base, "media-configure", G_CALLBACK(onMediaConfigure), &camera);
  return base;
}

}  // namespace pocketeye
