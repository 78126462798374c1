#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace nuvra {

// Dónde se guarda el registro de la consola (el arreglo JSON de sus avisos y errores). Vive
// aparte de las preferencias: estas se leen enteras al arrancar y el registro puede pasar de
// cien kilobytes.
class BitacoraConsola {
public:
    virtual ~BitacoraConsola() = default;

    // El registro guardado; nullopt si no hay. Ve siempre lo último que se guardó.
    virtual std::optional<QString> leer() = 0;
    // Guarda el registro sin esperar al disco; un texto vacío lo borra. Lanza si el guardado
    // anterior no llegó al disco (el texto nuevo igual se intenta).
    virtual void guardar(const QString& texto) = 0;
    // Espera a que lo guardado quede en el disco; lanza si no llegó.
    virtual void esperar() {}

    // El del proceso. Por omisión, un archivo en la carpeta de datos.
    static BitacoraConsola& actual();
    static void reemplazar(std::shared_ptr<BitacoraConsola> bitacora);
};

// El registro en un archivo propio, reescrito entero o nada (reemplazarArchivoEntero) en un
// hilo aparte: con el disco lleno queda el registro anterior. Uno
// que una versión anterior dejó en las preferencias (AppConsoleService::clavePersistencia) se
// muda aquí la primera vez que se lee y se quita de ellas.
class BitacoraConsolaArchivo : public BitacoraConsola {
public:
    explicit BitacoraConsolaArchivo(const QString& ruta);
    ~BitacoraConsolaArchivo() override;

    std::optional<QString> leer() override;
    void guardar(const QString& texto) override;
    void esperar() override;

    QString ruta() const;
    // consola.json en la carpeta de datos.
    static QString rutaPorOmision();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// En memoria: pruebas.
class BitacoraConsolaMemoria : public BitacoraConsola {
public:
    std::optional<QString> leer() override { return texto; }
    void guardar(const QString& t) override;

    std::optional<QString> texto;
    // Para probar qué pasa cuando el disco falla.
    bool fallarEscrituras = false;
    int escrituras = 0;
};

} // namespace nuvra
