#pragma once

#include "core/offline/pull_en_vuelo.h"
#include "core/offline/zona_sin_cola_http.h"
#include "marco/controlador.h"
#include "marco/json/json.h"

#include <QDateTime>
#include <QList>
#include <QProperty>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// De qué empresa es una descarga y cómo deben salir sus peticiones: la empresa se fija
// al empezar y viaja en cada petición ("X-Id-Empresa"), sin pasar por la cola offline.
struct ContextoDescargaCatalogo {
    // 0: sin empresa activa.
    qint64 idEmpresa = 0;
    ZonaSinColaHttp zona;
};

// Una página de la lista paginada de artículos, pedida para bajar el catálogo entero
// cuando el servidor no tiene descarga incremental.
struct ConsultaListaArticulos {
    int pagina = 1;
    int porPagina = 100;
    // Todos los filtros en "todos".
    QString filtro = QStringLiteral("todos");
    QString orden = QStringLiteral("recien_agregados");
};

struct PaginaListaArticulos {
    // Las filas ya con la forma de la caché (la del lector de filas de artículos).
    QList<Json> articulos;
    int totalPaginas = 1;
};

// Lo que la descarga necesita de los clientes de artículos y clientes del servidor. El
// arranque lo llena cuando esos clientes existen; lo que falta se salta (los lectores
// dejan la fila como llegó) o hace fallar solo la lista completa de su entidad.
struct FuentesCatalogoServidor {
    std::function<QCoro::Task<PaginaListaArticulos>(ConsultaListaArticulos, ContextoDescargaCatalogo)>
        paginaArticulos;
    // Los clientes sin ocultos, ya en la forma del registro de cliente.
    std::function<QCoro::Task<QList<Json>>(ContextoDescargaCatalogo)> listarClientes;
    // La fila de la lista de artículos desde una entrada del servidor.
    std::function<Json(const Json&)> filaArticulo;
    // El registro de cliente leído y vuelto a escribir.
    std::function<Json(const Json&)> registroCliente;
};

// Trae los artículos y clientes de la empresa activa a la caché sin red: por páginas con
// un cursor guardado por entidad y empresa, o con las listas completas cuando el
// servidor no ofrece la descarga incremental. Deja su avance a la vista de la pantalla de
// sincronización y del motor, y al final precarga las fotos de los artículos.
class OfflineCachePullService : public Servicio {
    Q_OBJECT
public:
    static inline const QString fuenteConsola = QStringLiteral("OfflinePull");

    QProperty<bool> descargando{false};
    QProperty<std::optional<QString>> ultimoError;
    QProperty<std::optional<QDateTime>> ultimaDescarga;
    QProperty<int> articulosEnCache{0};
    QProperty<int> clientesEnCache{0};

    void onInit() override;
    void onClose() override;

    void ponerFuentes(FuentesCatalogoServidor fuentes) { fuentes_ = std::move(fuentes); }

    // true cuando nada falló.
    QCoro::Task<bool> pullSiOnline();
    // Olvida los cursores y baja todo de nuevo.
    QCoro::Task<bool> pullCompleto();
    // Tras el cambio de empresa: la nueva empresa se baja sin esperar.
    QCoro::Task<> alCambiarEmpresa(qint64 idEmpresa = 0);
    QCoro::Task<> refrescarConteosCache();

    static QString claveCursor(const QString& entidad, qint64 idEmpresa);

private:
    struct ResultadoPull {
        bool ok = false;
        bool omitido = false;
        bool fallo = false;
        QString mensaje;
    };
    // Escribe una página ya preparada con el cursor que le sigue (clave, valor); devuelve si
    // guardó el cursor junto con ella. Si no, lo guarda quien descarga, tras ella.
    using Escritura = std::function<QCoro::Task<bool>(std::optional<std::pair<QString, QString>>)>;
    // Prepara los objetos de una página y devuelve con qué escribirla. Corre fuera de la
    // ventana en cuanto la página llega, también la pedida por adelantado mientras se escribe
    // la anterior: solo lee lo que recibe.
    using Pagina = std::function<Escritura(QList<Json>)>;
    // Una página recibida y preparada: la respuesta (sin sus objetos) y su escritura.
    struct Recibida {
        Json respuesta;
        Escritura escribir;
        bool sinItems = true;
    };

    QCoro::Task<bool> pullDeEmpresa_(qint64 idEmpresa);
    QCoro::Task<bool> ejecutarPull_(ContextoDescargaCatalogo contexto);
    QCoro::Task<ResultadoPull> pullRecurso_(QString etiqueta, std::function<QCoro::Task<>()> descarga);
    static QCoro::Task<Recibida> recibirPagina_(QCoro::Task<Json> peticion, Pagina preparar);
    QCoro::Task<bool> pullIncremental_(QString entidad, Pagina alRecibir, ContextoDescargaCatalogo contexto);
    QCoro::Task<> pullArticulos_(ContextoDescargaCatalogo contexto);
    QCoro::Task<> pullClientes_(ContextoDescargaCatalogo contexto);
    QCoro::Task<> precargarImagenes_();
    void logConsola_(const QString& mensaje, bool esError, const QString& pila = {});

    FuentesCatalogoServidor fuentes_;
    // Una descarga compartida por empresa: quien pide la de otra empresa no recibe la de
    // la anterior.
    std::map<qint64, PullEnVuelo> enVuelo_;
    int corriendo_ = 0;
};

} // namespace nuvra
