/*
 * Keeps one replaceable clipboard object for the process, created on first use, plus the desktop
 * version that decodes PNG bytes and hands the image to QClipboard.
 */
#include "marco/plataforma/portapapeles_imagen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

namespace nuvra {

namespace {

std::shared_ptr<PortapapelesImagen>& portapapelesImagenInstancia() {
    static std::shared_ptr<PortapapelesImagen> instancia = std::make_shared<PortapapelesImagenEscritorio>();
    return instancia;
}

} // namespace

PortapapelesImagen& PortapapelesImagen::actual() {
    return *portapapelesImagenInstancia();
}

void PortapapelesImagen::reemplazar(std::shared_ptr<PortapapelesImagen> portapapeles) {
    // Drops this holder's share of the previous object, so a reference obtained earlier from
    // actual() must not be kept across this call.
    portapapelesImagenInstancia() =
        portapapeles ? std::move(portapapeles) : std::make_shared<PortapapelesImagenEscritorio>();
}

bool PortapapelesImagenEscritorio::ponerPng(const QByteArray& png) {
    QClipboard* portapapeles = QGuiApplication::clipboard();
    if (!portapapeles) return false;
    // Decoded before the clipboard is touched: unreadable bytes leave its contents as they were.
    const QImage imagen = QImage::fromData(png, "PNG");
    if (imagen.isNull()) return false;
    portapapeles->setImage(imagen);
    return true;
}

} // namespace nuvra
