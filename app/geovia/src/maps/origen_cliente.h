#pragma once

#include <QString>

namespace nuvra {

// El tipo de equipo que reporta: "ESCRITORIO", "MOVIL", "TABLET" o "WEB".
class OrigenCliente {
public:
    OrigenCliente() = delete;

    static inline const QString escritorio = QStringLiteral("ESCRITORIO");
    static inline const QString movil = QStringLiteral("MOVIL");
    static inline const QString tablet = QStringLiteral("TABLET");
    static inline const QString web = QStringLiteral("WEB");

    // Este programa es el de escritorio.
    static QString detectar() { return escritorio; }
    // "Windows", "Celular", "Tablet", "Web"; vacío para cualquier otro código.
    static QString etiquetaUi(const QString& codigo);
    // El nombre del icono en la fuente Material.
    static QString iconoUi(const QString& codigo);
};

} // namespace nuvra
