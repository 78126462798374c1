#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace nuvra {

// A dónde manda un guardia que no deja pasar: otro nombre de ruta (con consulta, si la
// lleva) y sus argumentos. Los argumentos de la petición original no pasan a la nueva.
struct RedireccionRuta {
    QString ruta;
    QVariant argumentos;
};

// Guardia de una ruta: decide, antes de que corra el enlace y se construya la pantalla,
// si se entra o a dónde se va en su lugar. No guarda nada entre evaluaciones: cada una lee
// la sesión y las capacidades de ese momento.
class GuardiaRuta {
public:
    virtual ~GuardiaRuta() = default;

    // Los guardias de una ruta corren por prioridad ascendente; los de igual prioridad,
    // en el orden de la lista. Sin prioridad cuenta como 0.
    virtual std::optional<int> prioridad() const { return std::nullopt; }

    // Recibe la ruta pedida tal cual (con su consulta). Sin valor: deja pasar.
    virtual std::optional<RedireccionRuta> redirect(const QString& ruta) const = 0;
};

} // namespace nuvra
