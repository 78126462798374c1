#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El artículo que ya tiene un código de barras.
struct DuenoCodigoBarras {
    QString nombreArticulo;
    QString sku;

    // "SKU - nombre" sin las partes vacías; "otro artículo" si no hay ninguna.
    QString descripcion() const {
        QStringList partes;
        for (const QString& p : {sku.trimmed(), nombreArticulo.trimmed()}) {
            if (!p.isEmpty()) partes.push_back(p);
        }
        return partes.isEmpty() ? QStringLiteral("otro artículo") : partes.join(QStringLiteral(" - "));
    }
};

// A quién pertenece ya un código de barras, lo que pregunta el campo de código del kit sin
// conocer al cliente del servidor que lo atiende. Ese cliente la implementa y se da a
// conocer con EnlaceServicio<ConsultaDuenoCodigoBarras>.
class ConsultaDuenoCodigoBarras {
public:
    virtual ~ConsultaDuenoCodigoBarras() = default;

    // Nada si el código está libre; `excluirId` es el artículo que se está editando.
    virtual QCoro::Task<std::optional<DuenoCodigoBarras>>
    buscarDuenoCodigoBarras(QString codigoBarras, std::optional<qint64> excluirId) = 0;
};

} // namespace nuvra
