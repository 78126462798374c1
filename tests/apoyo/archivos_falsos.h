#pragma once

#include "core/platform/plataforma_archivos.h"

#include <QStringList>

namespace nuvra::pruebas {

// El abridor de archivos del sistema para las pruebas: anota lo que se le pide abrir y
// contesta lo preparado; nunca abre nada del equipo.
class AbridorArchivosFalso : public PlataformaArchivos {
public:
    QStringList abiertos;
    ResultadoAbrirArchivo respuesta;

    QCoro::Task<> compartir(QList<ArchivoCompartir>, QString, QString) override { co_return; }
    QCoro::Task<ResultadoAbrirArchivo> abrirArchivo(QString ruta, QString) override {
        abiertos << ruta;
        ResultadoAbrirArchivo r = respuesta;
        co_return r;
    }
    bool abrirUrl(const QUrl&) override { return true; }
    QCoro::Task<QStringList> elegirArchivos(QStringList, bool) override { co_return QStringList{}; }
    QCoro::Task<std::optional<QString>> guardarArchivo(QString, QString, QStringList, QByteArray) override {
        co_return std::nullopt;
    }
};

} // namespace nuvra::pruebas
