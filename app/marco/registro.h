#pragma once

#include "marco/controlador.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace nuvra {

// Falta en el registro una dependencia que alguien pidió con buscar<T>().
class ErrorNoRegistrado : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// El registro de servicios y controladores del proceso, por tipo y etiqueta opcional.
// Los objetos registrados con un ámbito (el nombre de una ruta) se quitan cuando esa
// ruta se quita; los permanentes viven hasta limpiar().
class Registro {
public:
    static Registro& instancia();

    // Registra un objeto ya creado; corre su onInit y lo devuelve.
    template <class T>
    T& poner(std::unique_ptr<T> objeto, const QString& etiqueta = {}, bool permanente = true,
             const QString& ambito = {}) {
        T& ref = *objeto;
        ponerInterno(std::type_index(typeid(T)), etiqueta, std::move(objeto), permanente, ambito);
        return ref;
    }

    template <class T, class... Args> T& crear(Args&&... args) {
        return poner<T>(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Registro perezoso: la fábrica corre la primera vez que alguien busca el tipo. Si es
    // recreable, tras quitarlo una nueva búsqueda lo vuelve a crear.
    template <class T>
    void perezoso(std::function<std::unique_ptr<T>()> fabrica, bool recreable = false,
                  const QString& etiqueta = {}, const QString& ambito = {}) {
        perezosoInterno(
            std::type_index(typeid(T)), etiqueta,
            [f = std::move(fabrica)]() -> std::unique_ptr<Controlador> { return f(); }, recreable, ambito);
    }

    template <class T> T& buscar(const QString& etiqueta = {}) {
        auto* p = buscarSiExiste<T>(etiqueta);
        if (!p) {
            throw ErrorNoRegistrado(std::string("No registrado: ") + typeid(T).name() +
                                    (etiqueta.isEmpty() ? "" : " [" + etiqueta.toStdString() + "]"));
        }
        return *p;
    }

    template <class T> T* buscarSiExiste(const QString& etiqueta = {}) {
        return static_cast<T*>(buscarInterno(std::type_index(typeid(T)), etiqueta));
    }

    template <class T> bool registrado(const QString& etiqueta = {}) const {
        return registradoInterno(std::type_index(typeid(T)), etiqueta);
    }

    // Quita el objeto (corre su onClose). Devuelve false si no estaba.
    template <class T> bool quitar(const QString& etiqueta = {}, bool forzar = false) {
        return quitarInterno(std::type_index(typeid(T)), etiqueta, forzar);
    }

    // Quita lo que registró el enlace de una ruta, en orden inverso al registro.
    void quitarAmbito(const QString& ambito);

    // Marca listo un objeto y corre su onReady una sola vez.
    void marcarListo(Controlador& objeto);
    // Marca listos los objetos ya creados de un ámbito.
    void marcarListoAmbito(const QString& ambito);

    // Mientras vive, lo que se registre no permanente y sin ámbito propio queda en este
    // ámbito. El navegador lo abre al correr el enlace de una ruta, así los enlaces no
    // necesitan saber en qué ruta están.
    class AmbitoEnCurso {
    public:
        explicit AmbitoEnCurso(QString ambito);
        ~AmbitoEnCurso();
        AmbitoEnCurso(const AmbitoEnCurso&) = delete;
        AmbitoEnCurso& operator=(const AmbitoEnCurso&) = delete;

    private:
        QString anterior_;
    };

    // Quita todo, permanentes incluidos, en orden inverso. Lo usan las pruebas y el cierre.
    void limpiar();

    int cantidad() const { return static_cast<int>(entradas_.size()); }

private:
    struct Entrada {
        std::type_index tipo;
        QString etiqueta;
        std::unique_ptr<Controlador> objeto;
        std::function<std::unique_ptr<Controlador>()> fabrica;
        bool recreable = false;
        bool permanente = true;
        QString ambito;
    };

    Registro() = default;
    void ponerInterno(std::type_index tipo, const QString& etiqueta, std::unique_ptr<Controlador> objeto,
                      bool permanente, const QString& ambito);
    void perezosoInterno(std::type_index tipo, const QString& etiqueta,
                         std::function<std::unique_ptr<Controlador>()> fabrica, bool recreable,
                         const QString& ambito);
    Controlador* buscarInterno(std::type_index tipo, const QString& etiqueta);
    bool registradoInterno(std::type_index tipo, const QString& etiqueta) const;
    bool quitarInterno(std::type_index tipo, const QString& etiqueta, bool forzar);
    std::vector<Entrada>::iterator hallar(std::type_index tipo, const QString& etiqueta);
    void cerrar(Entrada& e);

    std::vector<Entrada> entradas_;
    QString ambitoEnCurso_;
};

// Atajos de uso diario.
template <class T> T& buscar(const QString& etiqueta = {}) {
    return Registro::instancia().buscar<T>(etiqueta);
}
template <class T> T* buscarSiExiste(const QString& etiqueta = {}) {
    return Registro::instancia().buscarSiExiste<T>(etiqueta);
}
template <class T> bool registrado(const QString& etiqueta = {}) {
    return Registro::instancia().registrado<T>(etiqueta);
}

// El cierre del programa, después de su ciclo de eventos y con el objeto aplicación todavía
// vivo: quita los servicios en orden inverso al de registro, cada uno con su onClose, y
// borra lo que quedó pendiente de deleteLater. Sin esto el registro, un estático, se
// destruiría cuando Qt ya no existe.
void cerrarRegistroAlSalir();

} // namespace nuvra
