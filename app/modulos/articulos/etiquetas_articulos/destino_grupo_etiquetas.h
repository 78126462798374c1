#pragma once

#include <QString>
#include <optional>

namespace nuvra {

struct GrupoEtiqueta;

// Las clases de lugar al que se puede mover un grupo de etiquetas, en su orden.
enum class TipoDestinoGrupoEtiquetas {
    global,
    compartidoDepartamento,
    compartidoCategoria,
    categoria,
    subCategoria
};

// Un lugar de la jerarquía al que se puede mover un grupo. Solo se arma con sus
// constructores, y cada uno pone nada más los ids que su clase lleva.
class DestinoGrupoEtiquetas {
public:
    static DestinoGrupoEtiquetas global();
    static DestinoGrupoEtiquetas compartido(std::optional<qint64> idDepartamento, QString titulo);
    static DestinoGrupoEtiquetas compartidoCategoria(std::optional<qint64> idCategoriaArticulo,
                                                     std::optional<qint64> idDepartamento, QString titulo);
    static DestinoGrupoEtiquetas categoria(std::optional<qint64> idCategoriaArticulo,
                                           std::optional<qint64> idDepartamento, QString titulo);
    static DestinoGrupoEtiquetas subCategoria(std::optional<qint64> idCategoriaArticulo,
                                              std::optional<qint64> idDepartamento,
                                              std::optional<qint64> idSubCategoriaArticulo, QString titulo);

    TipoDestinoGrupoEtiquetas tipo() const { return tipo_; }
    std::optional<qint64> idDepartamento() const { return idDepartamento_; }
    std::optional<qint64> idCategoriaArticulo() const { return idCategoriaArticulo_; }
    std::optional<qint64> idSubCategoriaArticulo() const { return idSubCategoriaArticulo_; }
    const QString& titulo() const { return titulo_; }

    // Si el grupo ya está en este lugar.
    bool esMismaUbicacionQue(const GrupoEtiqueta& grupo) const;

    bool operator==(const DestinoGrupoEtiquetas&) const = default;

private:
    DestinoGrupoEtiquetas(TipoDestinoGrupoEtiquetas tipo, QString titulo)
        : tipo_(tipo)
        , titulo_(std::move(titulo)) {}

    TipoDestinoGrupoEtiquetas tipo_;
    std::optional<qint64> idDepartamento_;
    std::optional<qint64> idCategoriaArticulo_;
    std::optional<qint64> idSubCategoriaArticulo_;
    QString titulo_;
};

// Si el grupo puede soltarse en el lugar.
bool puedeMoverGrupoADestino(const GrupoEtiqueta& grupo, const DestinoGrupoEtiquetas& destino);

} // namespace nuvra
