#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los avisos locales de que un empleado volvió a estar en línea o perdió la señal GPS. Uno de
// cada tipo por empleado: uno nuevo reemplaza al anterior.
class MonitoreoEnLineaNotificacion {
public:
    MonitoreoEnLineaNotificacion() = delete;

    static inline const QString payload = QStringLiteral("/crm-monitoreo");
    static inline const QString canal = QStringLiteral("monitoreo_equipo");

    static qint64 idEnLinea(qint64 idUsuario);
    static qint64 idSinSenal(qint64 idUsuario);

    // Prepara la facilidad una vez por proceso; tocar un aviso abre la ruta de su texto.
    static QCoro::Task<> init();
    // Nunca fallan: sin dónde mostrar el aviso, dejan una línea de depuración.
    static QCoro::Task<> mostrar(QString cuerpo, qint64 idUsuario, QString titulo);
    static QCoro::Task<> mostrarSinSenal(QString cuerpo, qint64 idUsuario, QString titulo);

    // Pone mostrar() y mostrarSinSenal() como los avisos del monitoreo del equipo que pide
    // la biblioteca de GPS (AvisosMonitoreoEquipo). Lo hace el arranque.
    static void instalarAvisosEquipo();

    // Pruebas: olvida la preparación.
    static void reiniciar();

private:
    static QCoro::Task<> mostrar_(qint64 id, QString cuerpo, QString titulo);
};

} // namespace nuvra
