#pragma once

#include <QColor>
#include <QString>
#include <chrono>
#include <optional>

class QWidget;

namespace nuvra {

enum class SnackPosition { top, bottom };

// La única vía por la que las pantallas avisan al usuario: un título corto y una frase.
// Todo termina en el aviso flotante de AppBanner. Los errores que pasan por `banner` y
// `error` quedan además en la consola de diagnóstico con la fuente "UI", para que soporte
// vea lo mismo que vio el usuario.
class AppSnackbar {
public:
    AppSnackbar() = delete;

    struct OpcionesBanner {
        // Sustituye el acento de la clase (icono, su círculo y la franja), no la tarjeta.
        std::optional<QColor> backgroundColor;
        std::chrono::milliseconds duration{3000};
        // Abajo solo si se pide; sin valor, arriba.
        std::optional<SnackPosition> snackPosition;
    };

    // La entrada general: la clase sale del título.
    static void banner(const QString& titulo, const QString& mensaje, const OpcionesBanner& opciones);
    static void banner(const QString& titulo, const QString& mensaje) {
        banner(titulo, mensaje, OpcionesBanner{});
    }

    static void error(const QString& mensaje, QWidget* context = nullptr,
                      const QString& titulo = QStringLiteral("Error"));
    static void exito(const QString& mensaje, const QString& titulo = QStringLiteral("Listo"));
    static void validacion(const QString& mensaje, QWidget* context = nullptr,
                           const QString& titulo = QStringLiteral(u"Validación"));

    // Para pantallas que tienen a mano su widget: si ya no está montado no se muestra
    // nada; la clase sale del título y nunca se anota en la consola.
    static void desdeContexto(QWidget* context, const QString& mensaje, const QString& titulo,
                              int segundos = 3);
};

} // namespace nuvra
