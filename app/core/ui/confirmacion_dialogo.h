#pragma once

#include "core/ui/app_modal_pantalla_completa.h"

#include <QColor>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace nuvra {

class TextoLineas;

// El texto de una pregunta de confirmación, con la letra y el interlineado de las del kit.
TextoLineas* textoConfirmacion(const QString& mensaje);

// La confirmación de sí o no: una página modal con el título en su barra (o, con enTarjeta,
// una tarjeta con el título arriba), el mensaje y dos botones. Solo el botón de confirmar da
// verdadero; cualquier otra salida (Cancelar, la cruz, Esc) da falso.
class ConfirmacionDialogo {
public:
    ConfirmacionDialogo() = delete;

    struct Opciones {
        std::optional<QColor> colorConfirmar;
        QWidget* context = nullptr;
        QString textoCancelar = QStringLiteral("Cancelar");
        // El nombre fijo del botón de confirmar, para quien lo busque desde fuera.
        QString nombreConfirmar = QStringLiteral("confirmar");
        // Una pregunta de un renglón va en una tarjeta pequeña sobre un velo, no en una página
        // que tapa la ventana entera (y lo que el usuario tenía abierto debajo).
        bool enTarjeta = false;
        // La pregunta antes de borrar, descartar o cancelar algo: Enter (y el foco al abrir)
        // van a Cancelar, para que un Enter de más no haga lo que no se deshace. En las demás,
        // al botón que confirma.
        bool destructiva = false;
    };

    // Las opciones de una pregunta antes de borrar, descartar o cancelar (`destructiva`).
    static Opciones opcionesDestructivas() {
        Opciones o;
        o.destructiva = true;
        return o;
    }

    [[nodiscard]] static QCoro::Task<bool> mostrar(QString mensaje, QString etiquetaConfirmar, QString titulo,
                                     Opciones opciones);
    [[nodiscard]] static QCoro::Task<bool> mostrar(QString mensaje, QString etiquetaConfirmar, QString titulo) {
        return mostrar(std::move(mensaje), std::move(etiquetaConfirmar), std::move(titulo), Opciones{});
    }

    // El cuerpo de la página (mensaje y botones), para quien la muestre por su cuenta.
    static ConstructorContenidoModal cuerpo(const QString& mensaje, const QString& etiquetaConfirmar,
                                            const Opciones& opciones);
};

} // namespace nuvra
