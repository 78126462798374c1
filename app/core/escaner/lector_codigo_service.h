#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class DialogoTarjeta;

// La única entrada para leer un código de barras o un QR de etiqueta. En el escritorio el
// lector es de teclado: escribe el código y termina con Enter, así que leer es un diálogo
// con un campo enfocado que el lector (o el usuario) llena y confirma.
class LectorCodigoService {
public:
    LectorCodigoService() = delete;

    // El código leído, recortado y nunca vacío; nada si se cancela, se toca fuera o se
    // confirma en blanco.
    static QCoro::Task<std::optional<QString>> leer(QWidget* contexto,
                                                    QString titulo = QStringLiteral("Escanear código"));

    // El diálogo de captura, para quien lo quiera mostrar por su cuenta (galería).
    static DialogoTarjeta* crearDialogo(QWidget* ventana, const QString& titulo);
};

} // namespace nuvra
