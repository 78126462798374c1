#pragma once

#include "core/ui/dialogo_tarjeta.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

enum class FormatoImpresion { hoja, ticket };

// ¿Hoja carta por el diálogo del sistema o ticket en el rollo? Tocar una opción la
// elige; "Cancelar", Esc o un toque fuera no eligen nada.
class FormatoImpresionDialogo : public DialogoTarjeta {
    Q_OBJECT
public:
    FormatoImpresionDialogo(QWidget* ventana, int anchoTicketMm, const QString& descripcionDestino,
                            const QString& titulo);
};

// Sin ventana a la vista no hay a quién preguntar: sin resultado.
QCoro::Task<std::optional<FormatoImpresion>> elegirFormatoImpresion(int anchoTicketMm, QString descripcionDestino,
                                                                    QString titulo, QWidget* contexto = nullptr);

} // namespace nuvra
