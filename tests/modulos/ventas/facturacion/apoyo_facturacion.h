#pragma once

#include "core/ui/app_banner.h"
#include "core/ui/texto_lineas.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace nuvra::pruebas {

// El mensaje del aviso a la vista; vacío si no hay.
inline QString mensajeBannerFacturacion() {
    auto* b = AppBanner::actual();
    if (!b) return {};
    auto* m = b->findChild<TextoLineas*>(QStringLiteral("mensajeBanner"));
    return m ? m->texto() : QString();
}

// Lo que quedó por borrar tras volver a dibujar.
inline void soltarViejos() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Elige en un campo como lo haría el usuario: por el código de la opción.
inline bool elegirEnCampo(QWidget& raiz, const char* nombre, const QString& codigo) {
    auto* c = raiz.findChild<QComboBox*>(QString::fromLatin1(nombre));
    if (!c) return false;
    const int i = c->findData(codigo);
    if (i < 0) return false;
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
    soltarViejos();
    return true;
}

} // namespace nuvra::pruebas
