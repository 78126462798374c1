#pragma once

#include "marco/controlador.h"
#include "models/articulo_link_estado.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QProperty>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

class ApiArticuloLinkService;

// Los grupos de estados que la pantalla deja elegir, en el orden de sus chips.
enum class FiltroLinks { atencion, rotos, cambios, noVerificables };

QList<FiltroLinks> filtrosLinks();
QString etiquetaFiltroLinks(FiltroLinks filtro);
QList<EstadoLinkArticulo> estadosFiltroLinks(FiltroLinks filtro);

// Los enlaces web de los artículos que piden atención: se abren, se revisan al momento, se
// corrigen en el formulario del artículo o se aceptan como nueva referencia.
class LinksRevisionController : public Controlador {
    Q_OBJECT
public:
    LinksRevisionController();

    QProperty<bool> cargando{false};
    QProperty<FiltroLinks> filtro{FiltroLinks::atencion};
    QProperty<QList<ArticuloLinkEstado>> items;
    QProperty<QMap<EstadoLinkArticulo, qint64>> conteo;
    // Los artículos cuyo enlace se está revisando ahora.
    QProperty<QSet<qint64>> verificando;

    // Abre una dirección en el navegador; falso si no se pudo. Las pruebas lo cambian.
    std::function<QCoro::Task<bool>(QString)> abrirUrl;

    void onInit() override;

    QCoro::Task<> cargar();
    void cambiarFiltro(FiltroLinks nuevo);
    qint64 cuantos(FiltroLinks f) const;
    void regresar();
    QCoro::Task<> abrirLink(ArticuloLinkEstado item);
    QCoro::Task<> verificar(ArticuloLinkEstado item);
    QCoro::Task<> editarArticulo(ArticuloLinkEstado item);
    QCoro::Task<> marcarRevisado(ArticuloLinkEstado item);
    // Pone un estado recién llegado en el lugar de su renglón, o lo quita si ya no es del
    // filtro; las cuentas no cambian.
    void reemplazar(const ArticuloLinkEstado& nuevo);

    static QString tituloEstado(EstadoLinkArticulo estado);
    static QString fecha(const std::optional<QDateTime>& momento);
    static QString precio(std::optional<double> valor, const std::optional<QString>& moneda);

private:
    ApiArticuloLinkService& api_;
    // Las cargas se enciman: solo la última aplica su respuesta y apaga `cargando`.
    quint64 cargaVigente_ = 0;
};

} // namespace nuvra
