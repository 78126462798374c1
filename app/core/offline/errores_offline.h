#pragma once

#include <QString>
#include <stdexcept>

namespace nuvra {

// La capa offline no puede hacer lo pedido en su estado actual: la base local no está
// abierta, no hay empresa activa… El texto es el que ve quien llamó.
class ErrorEstadoOffline : public std::runtime_error {
public:
    explicit ErrorEstadoOffline(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString())
        , mensaje_(mensaje) {}

    const QString& mensaje() const { return mensaje_; }

    static QString sinBaseLocal() { return QStringLiteral("Offline DB no disponible (web o sin init)"); }
    static QString sinModoOffline() {
        return QStringLiteral("Modo offline no disponible en esta plataforma");
    }

private:
    QString mensaje_;
};

// La carpeta de datos está en una unidad donde SQLite no puede trabajar (una de red o de
// FUSE sin candados de archivo o sin memoria compartida): volver a intentarlo en el mismo
// lugar da lo mismo, así que no se reintenta solo como una base que otro programa ocupa.
class ErrorUnidadOffline : public ErrorEstadoOffline {
public:
    using ErrorEstadoOffline::ErrorEstadoOffline;

    static QString causa() {
        return QStringLiteral(
            u"la carpeta de datos está en una unidad que no permite bloquear archivos; usa un disco local");
    }
};

// Una sentencia de la base local falló; el texto es el del controlador de SQLite, y el código
// el suyo (SQLITE_FULL, SQLITE_BUSY…; 0 si no lo dio). Al usuario llega por causaLegibleOffline.
class ErrorSqlOffline : public std::runtime_error {
public:
    explicit ErrorSqlOffline(const QString& mensaje, int codigo = 0)
        : std::runtime_error(mensaje.toStdString())
        , codigo_(codigo) {}

    // El código primario de SQLite (sin la parte extendida).
    int codigo() const { return codigo_ & 0xff; }
    // El código tal como lo dio SQLite, con la parte extendida (SQLITE_IOERR_SHMMAP…).
    int codigoExtendido() const { return codigo_; }

private:
    int codigo_;
};

// Una escritura sin red que debía quedar en el equipo y no pudo (la base local está cerrada o
// falló al escribir). Viaja como causa del error de la petición, así se lee esto y no el
// aviso de red; el texto es el de textoGuardadoOfflineFallido().
class ErrorGuardadoOffline : public std::runtime_error {
public:
    explicit ErrorGuardadoOffline(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString())
        , mensaje_(mensaje) {}

    const QString& mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// Una fila guardada sin red que ya no puede subir tal como está (lo que cambia ya no existe
// en el servidor): queda en conflicto para que la vea el usuario, sin gastar más intentos.
class ErrorConflictoOffline : public std::runtime_error {
public:
    explicit ErrorConflictoOffline(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()) {}
};

} // namespace nuvra
