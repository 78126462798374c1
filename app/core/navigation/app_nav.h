#pragma once

#include <QString>
#include <QVariant>

namespace nuvra {

// Atajos seguros para cerrar la ruta o el diálogo de arriba, volver y regresar a una ruta
// anterior sin tocar el navegador a mitad de un fotograma (pintado o acomodo): lo pedido en
// ese momento se difiere al final del fotograma, hasta cuatro veces. Lo que no puede
// hacerse se anota y se descarta; ningún atajo lanza errores a quien lo llama.
class AppNav {
public:
    AppNav() = delete;

    // Cierra ya el diálogo o la ruta de arriba; true si cerró algo.
    static bool cerrarTope(const QVariant& result = {});
    // Pide volver en cuanto sea seguro; true si se aceptó la petición.
    static bool popRoute(const QVariant& result = {});

    struct OpcionesFallback {
        QVariant result;
        QString fallbackRoute;
        bool clearStack = false;
    };
    // Vuelve; si no se puede, abre `fallbackRoute` en lugar de la actual (o vaciando la pila).
    static void popRouteOrFallback(const OpcionesFallback& opciones);
    // Regresa a `routeName` cerrando lo de encima, o abre `fallbackRoute` en lugar de la actual.
    static void popUntilRouteOrFallback(const QString& routeName, const QString& fallbackRoute);
    // Regresa al shell de ventas "/" salvo que ya esté en él.
    static void volverAlShellVentasSiHaceFalta();
    // Cierra el diálogo abierto, si hay uno, en cuanto sea seguro.
    static void closeDialogIfOpen();
    // ¿Hay un diálogo del programa abierto?
    static bool hayDialogoAbierto();
};

} // namespace nuvra
