#pragma once

#include "models/articulo_lista_item.h"
#include "models/grupo_compatibilidad.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace nuvra {

// Lo que recibe el selector de productos relacionados; la selección y los grupos son de quien
// lo usa, que los guarda con el artículo.
struct EntradasProductosRelacionados {
    QList<ArticuloListaItem> catalogo;
    std::optional<qint64> idArticuloActual;
    QList<qint64> idsSeleccionados;
    std::function<void(const ArticuloListaItem&)> alAgregar;
    std::function<void(qint64)> alQuitar;
    std::optional<qint64> idDepartamento;
    std::function<QCoro::Task<QList<ArticuloListaItem>>(QString)> buscar;
    QList<GrupoCompatibilidad> grupos;
    QHash<qint64, std::optional<qint64>> grupoPorRelacionado;
    QHash<qint64, std::optional<qint64>> grupoInversoPorRelacionado;
    std::function<void(const ArticuloListaItem&, std::optional<qint64>)> alAsignarGrupo;
    std::function<void(const ArticuloListaItem&, std::optional<qint64>)> alAsignarGrupoInverso;
};

// La foto de un artículo como la ven las filas (48 por 48, esquinas redondeadas) o los chips
// (avatar redondo de 24). `estado` es "sinFoto", "cargando", "imagen" o "fallo". Mientras
// carga, `alLlegar` corre una vez al llegar (o fallar) la foto, si `guardia` sigue vivo.
struct MiniaturaRelacionado {
    QPixmap pixmap;
    QString estado;
};
MiniaturaRelacionado miniaturaRelacionado(const ArticuloListaItem& articulo, bool avatar, qreal dpr,
                                          QObject* guardia, std::function<void()> alLlegar);

// Sin espacios a los lados, en minúsculas y sin acentos: "Cámara" se encuentra con "camara".
QString normalizarRelacionado(const QString& texto);

// Los productos relacionados uno a uno: busca candidatos (primero en el catálogo, luego en el
// servidor 320 ms después de la última tecla; solo cuenta la búsqueda más nueva), pregunta la
// pestaña de cada uno al agregarlo, muestra los elegidos por grupo y copia todo el juego a
// otros artículos. Su propio estado (búsqueda, resultados) sobrevive a cada `actualizar`.
class SelectorProductosRelacionados : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEsperaMs = 320;
    static constexpr int kMaxResultados = 12;
    static constexpr int kMaxCopia = 100;

    explicit SelectorProductosRelacionados(EntradasProductosRelacionados entradas, QWidget* parent = nullptr);
    ~SelectorProductosRelacionados() override;

    void actualizar(EntradasProductosRelacionados entradas);
    const EntradasProductosRelacionados& entradas() const { return e_; }

    QLineEdit* campoBusqueda() const { return busqueda_; }
    QTimer* temporizador() const { return espera_; }
    bool buscando() const { return buscando_; }
    bool copiando() const { return copiando_; }
    const QList<ArticuloListaItem>& resultados() const { return resultados_; }
    // Los elegidos que se muestran: del caché, del catálogo o de los resultados, por nombre.
    QList<ArticuloListaItem> seleccionados() const;
    QString nombreGrupo(std::optional<qint64> id) const;
    QList<ArticuloListaItem> filtrarCandidatos(const QList<ArticuloListaItem>& lista) const;

    // El diálogo de la pestaña: nada si se cancela; dentro, el grupo o nada ("Sin relación").
    QCoro::Task<std::optional<std::optional<qint64>>> elegirCategoriasRelacion(ArticuloListaItem articulo);
    QCoro::Task<> seleccionarRelacionado(ArticuloListaItem articulo);
    QCoro::Task<> copiarRelaciones();

private:
    void alCambiarBusqueda_();
    QCoro::Task<> buscarRemoto_(QString texto, int secuencia);
    void redibujar_();

    EntradasProductosRelacionados e_;
    QLineEdit* busqueda_ = nullptr;
    QPushButton* limpiar_ = nullptr;
    QLabel* girando_ = nullptr;
    QListWidget* lista_ = nullptr;
    QLabel* sinCoincidencias_ = nullptr;
    QPushButton* copiar_ = nullptr;
    QWidget* elegidos_ = nullptr;
    QTimer* espera_ = nullptr;
    int secuencia_ = 0;
    bool buscando_ = false;
    bool copiando_ = false;
    QList<ArticuloListaItem> resultados_;
    QHash<qint64, ArticuloListaItem> cache_;
};

// El diálogo que elige los artículos destino de la copia; da los ids en el orden marcado.
QCoro::Task<std::optional<QList<qint64>>>
mostrarCopiarRelacionesDialog(QList<ArticuloListaItem> catalogo, std::optional<qint64> idArticuloActual,
                              QList<qint64> idsSeleccionados,
                              std::function<QCoro::Task<QList<ArticuloListaItem>>(QString)> buscar,
                              bool pantallaCompleta, QWidget* context);

} // namespace nuvra
