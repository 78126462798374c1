#pragma once

#include <QDateTime>
#include <QPixmap>
#include <optional>
#include <QString>
#include <functional>

class QObject;

namespace nuvra {

// La miniatura cuadrada de un artículo o documento en las pantallas de ingresos: la foto
// recortada al cuadro, un anillo mientras llega, la foto rota si falla y, sin dirección, el
// icono dado. `alLlegar` se llama cuando la foto termina de llegar, mientras viva `guardia`.
QPixmap miniaturaIngreso(const QString& url, int lado, qreal dpr, QObject* guardia, std::function<void()> alLlegar,
                         const QString& iconoSinFoto = QStringLiteral("inventory_2"), int radio = 8);

// "dd/MM/aaaa" de una fecha; "-" sin ella.
QString fechaTextoIngreso(const std::optional<QDateTime>& fecha);

} // namespace nuvra
