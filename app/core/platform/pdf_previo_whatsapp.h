#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// La primera página del PDF como JPEG (calidad 85) de 900 a 1400 píxeles de ancho, para
// que un chat muestre la vista previa del PDF compartido. Nunca falla: sin vista previa,
// nada.
QCoro::Task<std::optional<QByteArray>> jpegPrimeraPaginaParaWhatsApp(QByteArray bytes);

// El ajuste de ancho de la vista previa: menos de 900 se agranda a 900, más de 1400 se
// reduce a 1400, lo de en medio queda igual.
QImage ajustarAnchoPrevio(const QImage& imagen);

} // namespace nuvra
