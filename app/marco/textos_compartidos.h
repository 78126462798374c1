#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace nuvra {

// Valores cortos que se repiten miles de veces en un catálogo (la unidad, la clave SAT, el
// departamento, el nombre de una etiqueta) guardados una sola vez: quien los pide recibe el
// primer texto igual que vio, que comparte su memoria. El resultado es siempre igual al
// texto dado; solo cambia de quién es la memoria. Textos largos o de sobra ya no se guardan
// (los únicos de cada artículo no ganan nada), así que lo guardado no crece sin medida.
class TextosCompartidos {
public:
    static constexpr qsizetype kLargoMaximo = 48;
    static constexpr qsizetype kMaximoGuardados = 4096;

    QString compartir(const QString& texto) {
        if (texto.isEmpty() || texto.size() > kLargoMaximo) return texto;
        if (const auto it = vistos_.constFind(texto); it != vistos_.cend()) return *it;
        if (vistos_.size() < kMaximoGuardados) vistos_.insert(texto);
        return texto;
    }
    void compartirEn(QString& texto) { texto = compartir(texto); }
    void compartirEn(std::optional<QString>& texto) {
        if (texto) texto = compartir(*texto);
    }

private:
    QSet<QString> vistos_;
};

} // namespace nuvra
