#pragma once

#include "core/ui/dialogo_tarjeta.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// El aviso de listas del SAT: una tarjeta con el título, la frase y "Entendido". No se
// cierra tocando fuera: quien vende debe leerlo.
class AvisoListaSatDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    AvisoListaSatDialogo(QWidget* ventana, const QString& mensaje, bool bloqueado);

    static QString tituloPara(bool bloqueado);
    // Termina cuando se cierra; sin ventana, al momento.
    static QCoro::Task<> mostrar(QString mensaje, bool bloqueado, QWidget* contexto = nullptr);

protected:
    void mousePressEvent(QMouseEvent* evento) override;
};

} // namespace nuvra
