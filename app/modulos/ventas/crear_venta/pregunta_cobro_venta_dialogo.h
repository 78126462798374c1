#pragma once

#include "core/ui/dialogo_tarjeta.h"

#include <QColor>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Las preguntas del cobro que no se cierran tocando fuera: la confirmación de contado o
// crédito, con el fondo del color del tipo y letra blanca, y el aviso de un cobro de
// terminal ya aprobado. Solo el botón de confirmar da verdadero.
class PreguntaCobroVentaDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    struct Datos {
        QString nombre;
        QString titulo;
        QString texto;
        QString cancelar;
        QString confirmar;
        std::optional<QColor> fondo{};
    };

    PreguntaCobroVentaDialogo(QWidget* ventana, const Datos& datos);

    static Datos tipoPago(bool credito);
    static Datos cobroAprobado(const QString& mensaje);
    // Sin ventana donde abrirse contesta que no.
    static QCoro::Task<bool> mostrar(Datos datos, QWidget* contexto = nullptr);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
};

} // namespace nuvra
