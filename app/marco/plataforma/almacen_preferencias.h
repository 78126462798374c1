#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace nuvra {

// No se pudo escribir el almacén de preferencias (disco lleno, sin permiso…).
class ErrorPreferencias : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FalloEscrituraArchivo;

// Quién cuenta al usuario que los ajustes dejaron de guardarse: se llama en el hilo de la
// interfaz una vez por racha de guardados fallidos (el siguiente que sale bien la cierra), y
// también cuando el archivo no se leyó como ajustes (un enlace, algo que no es un archivo, uno
// de más de 1 MB: queda aparte y se empieza con los de fábrica); esto último, si pasó antes
// de ponerlo, al ponerlo. Lo pone el servicio de ajustes con el aviso del kit. Devuelve el
// anterior.
using AvisoPreferenciasSinGuardar = std::function<void(const QString& texto)>;
AvisoPreferenciasSinGuardar ponerAvisoPreferenciasSinGuardar(AvisoPreferenciasSinGuardar aviso);
// "No se pudieron guardar los ajustes: el disco está lleno.", o con la causa que dio el sistema.
QString textoPreferenciasSinGuardar(const FalloEscrituraArchivo& fallo);

// Almacén clave-valor de las preferencias. Una lectura ve lo último escrito; al disco llega
// según el almacén. Una escritura que el almacén no puede hacer lanza ErrorPreferencias (el de
// archivo nunca: guarda aparte y avisa él). Los lectores tipados contestan nullopt cuando la
// clave falta o su valor no es de ese tipo.
class AlmacenPreferencias {
public:
    virtual ~AlmacenPreferencias() = default;

    virtual std::optional<QVariant> leer(const QString& clave) const = 0;
    virtual void escribir(const QString& clave, const QVariant& valor) = 0;
    virtual void quitar(const QString& clave) = 0;
    virtual bool contiene(const QString& clave) const = 0;
    virtual QStringList claves() const = 0;

    std::optional<QString> texto(const QString& clave) const;
    std::optional<qint64> entero(const QString& clave) const;
    std::optional<double> doble(const QString& clave) const;
    std::optional<bool> booleano(const QString& clave) const;
    std::optional<QStringList> listaTextos(const QString& clave) const;

    void ponerTexto(const QString& clave, const QString& valor) { escribir(clave, valor); }
    void ponerEntero(const QString& clave, qint64 valor) { escribir(clave, valor); }
    void ponerDoble(const QString& clave, double valor) { escribir(clave, valor); }
    void ponerBool(const QString& clave, bool valor) { escribir(clave, valor); }
    void ponerListaTextos(const QString& clave, const QStringList& valor) { escribir(clave, valor); }

    // El almacén del proceso. Por omisión, un archivo INI en la carpeta de datos.
    static AlmacenPreferencias& actual();
    static void reemplazar(std::shared_ptr<AlmacenPreferencias> almacen);

    // Empieza a leer en otro hilo el archivo del almacén del proceso mientras el programa
    // arranca (ver preferencias_pendientes.h para el guardado). La identidad de la
    // aplicación ya debe estar puesta. Sin efecto si el almacén ya existe.
    static void leerArchivoPorAdelantado();
};

// Preferencias en un archivo INI (el de QSettings), en memoria y guardadas aparte. Escribir no
// falla: un guardado que no llega al disco se cuenta una vez por racha
// (ponerAvisoPreferenciasSinGuardar) y el siguiente cambio lo vuelve a intentar con todo.
class AlmacenPreferenciasArchivo : public AlmacenPreferencias {
public:
    explicit AlmacenPreferenciasArchivo(const QString& ruta);
    ~AlmacenPreferenciasArchivo() override;

    std::optional<QVariant> leer(const QString& clave) const override;
    void escribir(const QString& clave, const QVariant& valor) override;
    void quitar(const QString& clave) override;
    bool contiene(const QString& clave) const override;
    QStringList claves() const override;

    QString ruta() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Preferencias en memoria: pruebas y máquinas sin carpeta escribible.
class AlmacenPreferenciasMemoria : public AlmacenPreferencias {
public:
    std::optional<QVariant> leer(const QString& clave) const override;
    void escribir(const QString& clave, const QVariant& valor) override;
    void quitar(const QString& clave) override;
    bool contiene(const QString& clave) const override { return valores_.contains(clave); }
    QStringList claves() const override { return valores_.keys(); }

    // Para probar qué pasa cuando el disco falla.
    bool fallarEscrituras = false;
    int escrituras = 0;

private:
    QHash<QString, QVariant> valores_;
};

} // namespace nuvra
